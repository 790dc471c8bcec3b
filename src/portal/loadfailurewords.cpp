#include "loadfailurewords.h"

namespace
{

// The network errors a night brings, by the engine's number; the number for the rest.
QString networkFailureOf(int errorCode)
{
    switch (errorCode) {
    case -7:
    case -118:
        return QStringLiteral("连接超时");
    case -21:
        return QStringLiteral("网络已变化");
    case -100:
    case -101:
        return QStringLiteral("连接中断");
    case -102:
        return QStringLiteral("连接被拒绝");
    case -105:
        return QStringLiteral("找不到主机");
    case -106:
        return QStringLiteral("网络已断开");
    case -109:
        return QStringLiteral("地址无法访问");
    case -324:
        return QStringLiteral("服务器没有返回数据");
    default:
        return QStringLiteral("网络错误 %1").arg(errorCode);
    }
}

} // namespace

QString LoadFailureWords::of(const LoadFailure& failure)
{
    switch (failure.kind) {
    case LoadFailure::Kind::None:
        return {};
    case LoadFailure::Kind::Network:
        return networkFailureOf(failure.code);
    case LoadFailure::Kind::HostNotFound:
        return QStringLiteral("找不到主机");
    case LoadFailure::Kind::Certificate:
        return QStringLiteral("证书无效");
    case LoadFailure::Kind::HttpStatus:
        return QStringLiteral("服务器答复 HTTP %1").arg(failure.code);
    case LoadFailure::Kind::FrameFailed:
        return QStringLiteral("页面未能打开");
    case LoadFailure::Kind::NoAnswer:
        return QStringLiteral("门户没有应答");
    case LoadFailure::Kind::KeepsCrashing:
        return QStringLiteral("页面进程反复意外结束");
    }
    return {};
}

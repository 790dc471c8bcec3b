#include "busfailure.h"

#include <QDBusError>

namespace BusFailure
{

QString describe(const QDBusError& error, const QString& service, std::chrono::milliseconds bound)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
        return QStringLiteral("没有 %1").arg(service);
    case QDBusError::Disconnected:
        return QStringLiteral("连不上 %1 所在的 D-Bus 总线").arg(service);
    case QDBusError::AccessDenied:
        return QStringLiteral("%1 按系统策略拒绝了（%2）").arg(service, error.message());
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return QStringLiteral("%1 在 %2 秒内没有回答")
            .arg(service)
            .arg(std::chrono::duration_cast<std::chrono::seconds>(bound).count());
    default:
        return QStringLiteral("%1 拒绝了（%2）").arg(service, error.message());
    }
}

} // namespace BusFailure

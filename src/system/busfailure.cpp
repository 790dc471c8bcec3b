#include "busfailure.h"

#include <QDBusError>

namespace BusFailure
{

QString describe(const QDBusError& error, const QString& service, std::chrono::milliseconds bound)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
        return QStringLiteral("%1：不在总线上").arg(service);
    case QDBusError::Disconnected:
        return QStringLiteral("%1：连不上所在的 D-Bus 总线").arg(service);
    case QDBusError::AccessDenied:
        return QStringLiteral("%1：被系统策略拒绝（%2）").arg(service, error.message());
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return QStringLiteral("%1：%2 秒内没有回答")
            .arg(service)
            .arg(std::chrono::duration_cast<std::chrono::seconds>(bound).count());
    default:
        return QStringLiteral("%1：拒绝了（%2）").arg(service, error.message());
    }
}

} // namespace BusFailure

#include "logindinhibitor.h"

#include <QVariant>
#include <utility>

LogindInhibitor::LogindInhibitor(std::optional<QDBusConnection> bus, QString why,
                                 std::chrono::milliseconds bound, QObject* parent)
    : BusInhibitor(std::move(bus), QDBusConnection::SystemBus, bound, parent), m_why(std::move(why))
{
}

QString LogindInhibitor::service() const
{
    return QStringLiteral("systemd-logind");
}

// A block, not a delay: the system stays awake until the descriptor is closed.
QDBusMessage LogindInhibitor::inhibitCall() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("ombrix") << m_why << QStringLiteral("block");
    return call;
}

bool LogindInhibitor::keep(const QDBusMessage& answer)
{
    m_descriptor = answer.arguments().value(0).value<QDBusUnixFileDescriptor>();
    return m_descriptor.isValid();
}

// The last copy of the descriptor closes it: the answer's copy went with the answer.
void LogindInhibitor::letGo()
{
    m_descriptor = QDBusUnixFileDescriptor();
}

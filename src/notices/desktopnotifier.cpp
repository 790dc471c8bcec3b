#include "desktopnotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace
{
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// The user is away when the notice comes: it stays until dismissed.
constexpr int neverExpires = 0;

// Notification services read a body as mark-up (links, images by file name); a notice may quote a
// page, so the body is escaped to show as written.
QString escapedBody(const QString& body)
{
    QString escaped = body;
    return escaped.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

} // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
}

void DesktopNotifier::notify(const QString& summary, const QString& body)
{
    const QDBusConnection connection = bus();
    if (!connection.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    call << QStringLiteral("ombrix") << m_shownId << QString() << summary << escapedBody(body)
         << QStringList() << QVariantMap() << neverExpires;
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* done) {
                const QDBusPendingReply<uint> reply = *done;
                if (reply.isValid())
                    m_shownId = reply.value();
                done->deleteLater();
            });
}

QDBusConnection DesktopNotifier::bus() const
{
    return m_bus ? *m_bus : QDBusConnection::sessionBus();
}

#include "portalinhibitor.h"

#include "busfailure.h"

#include <QDBusPendingCallWatcher>
#include <QVariant>
#include <utility>

namespace
{
const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
// The portal's flag for suspend; logout, user switch and idle are left alone.
constexpr uint suspendFlag = 4;
} // namespace

PortalInhibitor::PortalInhibitor(std::optional<QDBusConnection> bus, QString why,
                                 std::chrono::milliseconds bound, QObject* parent)
    : BusInhibitor(std::move(bus), QDBusConnection::SessionBus, bound, parent),
      m_why(std::move(why))
{
}

PortalInhibitor::~PortalInhibitor()
{
    if (!m_request.path().isEmpty())
        bus().send(closeCall());
}

QString PortalInhibitor::service() const
{
    return QStringLiteral("桌面门户");
}

// No window of the portal's own to tie the request to: ombrix is no sandboxed application.
QDBusMessage PortalInhibitor::inhibitCall() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        portal, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    call << QString() << suspendFlag << QVariantMap{{QStringLiteral("reason"), m_why}};
    return call;
}

bool PortalInhibitor::keep(const QDBusMessage& answer)
{
    m_request = answer.arguments().value(0).value<QDBusObjectPath>();
    return !m_request.path().isEmpty();
}

void PortalInhibitor::letGo()
{
    auto* closing =
        new QDBusPendingCallWatcher(bus().asyncCall(closeCall(), int(bound().count())), this);
    connect(closing, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (call->isError())
                    emit releaseFailed(BusFailure::describe(call->error(), service(), bound()));
            });
    m_request = QDBusObjectPath();
}

QDBusMessage PortalInhibitor::closeCall() const
{
    return QDBusMessage::createMethodCall(portal, m_request.path(),
                                          QStringLiteral("org.freedesktop.portal.Request"),
                                          QStringLiteral("Close"));
}

#include "powercontrol.h"

#include "busfailure.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

PowerControl::PowerControl(QObject* parent) : QObject(parent) {}

PowerControl::PowerControl(const QDBusConnection& systemBus, QObject* parent)
    : QObject(parent), m_bus(systemBus)
{
}

void PowerControl::suspend()
{
    ask(QStringLiteral("Suspend"));
}

void PowerControl::powerOff()
{
    ask(QStringLiteral("PowerOff"));
}

// Not interactive: nobody may be there to type a password, and a refusal is better than a
// prompt that waits all night.
void PowerControl::ask(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), method);
    call << false;
    const QDBusConnection bus = m_bus ? *m_bus : QDBusConnection::systemBus();
    auto* asking =
        new QDBusPendingCallWatcher(bus.asyncCall(call, int(defaultBound.count())), this);
    connect(asking, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                if (done->isError())
                    emit refused(BusFailure::describe(
                        done->error(), QStringLiteral("systemd-logind"), defaultBound));
            });
}

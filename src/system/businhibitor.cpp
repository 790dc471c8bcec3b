#include "businhibitor.h"

#include "busfailure.h"

#include <QDBusPendingCallWatcher>
#include <utility>

BusInhibitor::BusInhibitor(std::optional<QDBusConnection> bus, QDBusConnection::BusType type,
                           std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_type(type), m_bound(bound)
{
}

QDBusConnection BusInhibitor::bus() const
{
    if (m_bus)
        return *m_bus;
    return m_type == QDBusConnection::SystemBus ? QDBusConnection::systemBus()
                                                : QDBusConnection::sessionBus();
}

// Asked once each time the hold becomes wanted: a refusal stands until then.
void BusInhibitor::setWanted(bool wanted)
{
    const bool newlyWanted = wanted && !m_wanted;
    m_wanted = wanted;
    if (newlyWanted && !m_held && !m_asking) {
        ask();
    } else if (!wanted && m_held) {
        m_held = false;
        letGo();
        emit heldChanged(false);
    }
}

// A bus that cannot be reached answers with an error too, on the next turn of the event loop.
void BusInhibitor::ask()
{
    m_asking =
        new QDBusPendingCallWatcher(bus().asyncCall(inhibitCall(), int(m_bound.count())), this);
    connect(m_asking, &QDBusPendingCallWatcher::finished, this, &BusInhibitor::answered);
}

void BusInhibitor::answered(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    m_asking = nullptr;
    if (call->isError()) {
        if (m_wanted)
            emit refused(BusFailure::describe(call->error(), service(), m_bound));
        return;
    }
    if (!keep(call->reply())) {
        if (m_wanted)
            emit refused(QStringLiteral("%1：回答无法使用").arg(service()));
        return;
    }
    if (!m_wanted) {
        letGo();
        return;
    }
    m_held = true;
    emit heldChanged(true);
}

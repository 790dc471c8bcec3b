#include "sleepinhibitor.h"

#include "logindinhibitor.h"
#include "portalinhibitor.h"

namespace
{
const QString why = QStringLiteral("ombrix 正在连续学习");
} // namespace

SleepInhibitor::SleepInhibitor(QObject* parent)
    : QObject(parent), m_logind(new LogindInhibitor(std::nullopt, why, defaultBound, this)),
      m_portal(new PortalInhibitor(std::nullopt, why, defaultBound, this))
{
    connectWays();
}

SleepInhibitor::SleepInhibitor(const QDBusConnection& systemBus, const QDBusConnection& sessionBus,
                               std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent), m_logind(new LogindInhibitor(systemBus, why, bound, this)),
      m_portal(new PortalInhibitor(sessionBus, why, bound, this))
{
    connectWays();
}

void SleepInhibitor::connectWays()
{
    for (BusInhibitor* way : std::initializer_list<BusInhibitor*>{m_logind, m_portal}) {
        connect(way, &BusInhibitor::heldChanged, this, [this] {
            if (isHeld() == m_held)
                return;
            m_held = isHeld();
            emit heldChanged(m_held);
        });
        connect(way, &BusInhibitor::releaseFailed, this, &SleepInhibitor::releaseFailed);
    }
    connect(m_logind, &BusInhibitor::refused, this, [this](const QString& reason) {
        m_logindRefusal = reason;
        refused();
    });
    connect(m_portal, &BusInhibitor::refused, this, [this](const QString& reason) {
        m_portalRefusal = reason;
        refused();
    });
}

void SleepInhibitor::setHeld(bool held)
{
    if (held && !m_wanted) {
        m_logindRefusal.clear();
        m_portalRefusal.clear();
    }
    m_wanted = held;
    m_logind->setWanted(held);
    m_portal->setWanted(held);
}

bool SleepInhibitor::isHeld() const
{
    return m_logind->isHeld() || m_portal->isHeld();
}

void SleepInhibitor::refused()
{
    if (m_toldUnavailable || m_logindRefusal.isEmpty() || m_portalRefusal.isEmpty() || isHeld())
        return;
    m_toldUnavailable = true;
    emit unavailable(m_logindRefusal + QStringLiteral("；") + m_portalRefusal);
}

#include "crashrecovery.h"

#include <QTimer>
#include <utility>

CrashRecovery::CrashRecovery(QObject* parent)
    : QObject(parent), m_delays(m_timing.firstDelay, m_timing.longestDelay),
      m_steadyTimer(new QTimer(this))
{
    m_steadyTimer->setSingleShot(true);
    m_steadyTimer->setInterval(m_timing.steadyAfter);
    connect(m_steadyTimer, &QTimer::timeout, this, &CrashRecovery::becameSteady);
}

void CrashRecovery::setTiming(const Timing& timing)
{
    m_timing = timing;
    m_delays = Backoff(timing.firstDelay, timing.longestDelay);
    m_steadyTimer->setInterval(timing.steadyAfter);
}

// Answered calls say nothing here: a page that crashes seconds after each load answers some.
CrashRecovery::Reload CrashRecovery::crashed()
{
    m_steadyTimer->stop();
    const Clock::time_point now = Clock::now();
    m_crashes.removeIf(
        [&](Clock::time_point crash) { return now - crash > m_timing.troubleWindow; });
    m_crashes.append(now);
    m_troubled = m_troubled || m_crashes.size() >= m_timing.troubleCrashes;
    return {m_delays.next(), m_troubled};
}

void CrashRecovery::reloaded()
{
    m_steadyTimer->start();
}

void CrashRecovery::becameSteady()
{
    m_delays.reset();
    if (std::exchange(m_troubled, false))
        emit troubleEnded();
}

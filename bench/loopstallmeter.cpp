#include "loopstallmeter.h"

#include <algorithm>

LoopStallMeter::LoopStallMeter()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
}

void LoopStallMeter::start()
{
    m_longestGapNs = 0;
    m_clock.start();
    m_lastTickNs = 0;
    m_timer.start();
}

// A stall still going on when the measure ends counts up to that moment.
void LoopStallMeter::stop()
{
    tick();
    m_timer.stop();
}

void LoopStallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    m_longestGapNs = std::max(m_longestGapNs, now - m_lastTickNs);
    m_lastTickNs = now;
}

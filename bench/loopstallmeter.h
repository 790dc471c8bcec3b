#pragma once

#include <QElapsedTimer>
#include <QTimer>

// Measures how long the event loop went without serving a 1 ms timer: the longest time the
// window could not have answered a click or repainted.
class LoopStallMeter
{
public:
    LoopStallMeter();

    void start();
    void stop();
    qint64 longestGapNs() const { return m_longestGapNs; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
    qint64 m_longestGapNs = 0;
};

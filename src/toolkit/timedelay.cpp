/*
 * Suspends a coroutine and resumes it from a single-shot timer.
 */
#include "timedelay.h"

#include <QTimer>
#include <cmath>

TimeDelay::TimeDelay(float seconds, QObject* context) : m_seconds(seconds), m_context(context) {}

bool TimeDelay::await_ready() const noexcept
{
    // Written as a negation so that NaN does not wait either.
    return !(m_seconds > 0) || m_context.isNull();
}

void TimeDelay::await_suspend(std::coroutine_handle<> waiter)
{
    // Rounded to whole milliseconds: 0.0004 s gives 0.
    const int milliseconds = int(std::lround(double(m_seconds) * 1000.0));
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, m_context, [waiter] { waiter.resume(); });
}

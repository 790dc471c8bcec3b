/*
 * Turns a single-shot timer into a coroutine's wait, started only when await_ready finds something
 * to wait for.
 */
#include "delay.h"

#include <QTimer>

Delay::Delay(std::chrono::milliseconds duration, QObject* context)
    : m_duration(duration), m_context(context)
{
}

bool Delay::await_ready() const noexcept
{
    // With its context already gone, the caller goes on at once instead of staying suspended.
    return m_duration <= std::chrono::milliseconds::zero() || m_context.isNull();
}

void Delay::await_suspend(std::coroutine_handle<> waiter)
{
    QTimer::singleShot(m_duration, Qt::PreciseTimer, m_context, [waiter] { waiter.resume(); });
}

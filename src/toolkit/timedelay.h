#pragma once

#include <QPointer>
#include <coroutine>

// Waits `seconds` while the window goes on handling every event (ticks, clicks, page events).
// The event loop sleeps meanwhile; the wait is measured on a monotonic clock, so changes of the
// wall clock (midnight, a clock set back) do not matter. A zero or negative time does not wait.
// The waiting coroutine is resumed only while `context` lives.
class TimeDelay
{
public:
    TimeDelay(float seconds, QObject* context);

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiter);
    void await_resume() const noexcept {}

private:
    float m_seconds;
    QPointer<QObject> m_context;
};

#pragma once

#include <QPointer>
#include <chrono>
#include <coroutine>

// An awaitable wait: `co_await delay(2s, this)`. The window goes on handling every event (ticks,
// clicks, page events) while the event loop sleeps; the time is measured on a monotonic clock, so
// changes of the wall clock (midnight, a clock set back) do not matter. No time, or a negative
// one, does not wait at all. The waiting coroutine is resumed only while `context` lives.
class Delay
{
public:
    Delay(std::chrono::milliseconds duration, QObject* context);

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiter);
    void await_resume() const noexcept {}

private:
    std::chrono::milliseconds m_duration;
    QPointer<QObject> m_context;
};

inline Delay delay(std::chrono::milliseconds duration, QObject* context)
{
    return Delay(duration, context);
}

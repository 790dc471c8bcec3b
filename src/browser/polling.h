#pragma once

#include "delay.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <chrono>
#include <coroutine>

// Looks at something now and then until a deadline, in a coroutine:
//     Polling polling(30s, 100ms, this);
//     while (!isDone()) {
//         if (!co_await polling.next())
//             break; // the time is up
//     }
// Each wait lets the event loop sleep as a delay does; the last one ends at the deadline.
class Polling
{
public:
    // Awaited, waits one interval (or what is left of the bound, when less) and answers true;
    // answers false at once when the bound has passed or the context is gone.
    class Wait
    {
    public:
        Wait(std::chrono::milliseconds duration, QObject* context, bool goesOn);

        bool await_ready() const noexcept { return !m_goesOn || m_delay.await_ready(); }
        void await_suspend(std::coroutine_handle<> waiter) { m_delay.await_suspend(waiter); }
        bool await_resume() const noexcept { return m_goesOn; }

    private:
        Delay m_delay;
        bool m_goesOn;
    };

    // The bound runs from now; the waiting coroutine is resumed only while `context` lives.
    Polling(std::chrono::milliseconds bound, std::chrono::milliseconds interval, QObject* context);

    Wait next() const;

private:
    QDeadlineTimer m_deadline;
    std::chrono::milliseconds m_interval;
    QPointer<QObject> m_context;
};

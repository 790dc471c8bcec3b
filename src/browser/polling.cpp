#include "polling.h"

#include <algorithm>

Polling::Wait::Wait(std::chrono::milliseconds duration, QObject* context, bool goesOn)
    : m_delay(duration, context), m_goesOn(goesOn)
{
}

Polling::Polling(std::chrono::milliseconds bound, std::chrono::milliseconds interval,
                 QObject* context)
    : m_deadline(bound), m_interval(interval), m_context(context)
{
}

Polling::Wait Polling::next() const
{
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(m_deadline.remainingTimeAsDuration());
    return Wait(std::min(m_interval, left), m_context, !m_deadline.hasExpired() && m_context);
}

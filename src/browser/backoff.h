#pragma once

#include <chrono>

// A wait that doubles each time it is taken, from the first to the longest, until it is reset:
// something that keeps failing is tried again ever more seldom, never less often than the longest.
class Backoff
{
public:
    Backoff(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    // The wait to take now; the next is twice as long, the longest at most.
    std::chrono::milliseconds next();
    // The next wait is the first again.
    void reset();

private:
    std::chrono::milliseconds m_first;
    std::chrono::milliseconds m_longest;
    std::chrono::milliseconds m_next;
};

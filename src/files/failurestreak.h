#pragma once

#include <utility>

// Failures that repeat are told once: the first failed try after one that worked (or since the
// start) is news for the user, the ones after it are not, until a try works again. A disk that
// stays full, or a notice server that stays down, is then one message and not one a click.
class FailureStreak
{
public:
    // Counts one try; true when it failed and begins a streak, so that its failure is told.
    bool begins(bool failed) { return !std::exchange(m_failing, failed) && failed; }
    // Whether the last try failed.
    bool isFailing() const { return m_failing; }

private:
    bool m_failing = false;
};

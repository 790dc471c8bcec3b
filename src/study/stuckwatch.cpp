#include "stuckwatch.h"

#include "continuousstudy.h"

#include <algorithm>

StuckWatch::StuckWatch(ContinuousStudy* study, double quietMinutes, std::function<void()> notify,
                       QObject* parent)
    : QObject(parent), m_study(study), m_nextQuietMinutes(quietMinutes), m_notify(std::move(notify))
{
    beginQuietPeriod();
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &StuckWatch::onQuiet);
    connect(study, &ContinuousStudy::stateChanged, this, &StuckWatch::onStateChanged);
    connect(study, &ContinuousStudy::chapterAdvanced, this, &StuckWatch::restartQuietPeriod);
    connect(study, &ContinuousStudy::promptAnswered, this, &StuckWatch::restartQuietPeriod);
    connect(study, &ContinuousStudy::mediaProgressed, this, &StuckWatch::restartQuietPeriod);
}

void StuckWatch::setQuietMinutes(double quietMinutes)
{
    // Once the study has started, the new length waits for the next progress, so notice() keeps
    // naming the length being timed.
    m_nextQuietMinutes = quietMinutes;
    if (m_study->state() == ContinuousStudy::State::NotStarted)
        beginQuietPeriod();
}

void StuckWatch::onStateChanged()
{
    if (m_study->isPaused() && m_quiet.isActive()) {
        // Read before stop(), which would lose it: 10 minutes paused after 4 leaves 6 to run on
        // resuming.
        m_remaining = m_quiet.remainingTimeAsDuration();
        m_quiet.stop();
    }
    runWhileStudying();
}

void StuckWatch::restartQuietPeriod()
{
    m_noticed = false;
    beginQuietPeriod();
    m_quiet.stop();
    runWhileStudying();
}

void StuckWatch::onQuiet()
{
    m_noticed = true;
    m_notify();
}

void StuckWatch::runWhileStudying()
{
    if (m_study->state() == ContinuousStudy::State::Running && !m_noticed && !m_quiet.isActive())
        m_quiet.start(m_remaining);
}

void StuckWatch::beginQuietPeriod()
{
    m_quietMinutes = m_nextQuietMinutes;
    // 0.5 minutes gives 30000 ms; zero or less becomes 1 ms.
    m_remaining = std::chrono::milliseconds(std::max<qint64>(1, qRound64(m_quietMinutes * 60000)));
}

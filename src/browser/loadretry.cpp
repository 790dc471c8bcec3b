#include "loadretry.h"

#include "frameload.h"
#include "polling.h"

#include <QTimer>
#include <cmath>
#include <utility>

using namespace std::chrono_literals;

namespace
{

constexpr auto frameLookInterval = 1s;

QTimer* singleShotTimer(QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

LoadRetry::LoadRetry(BrowserPage* page, QObject* parent)
    : QObject(parent), m_page(page), m_delays(m_timing.firstDelay, m_timing.longestDelay),
      m_answerTimer(singleShotTimer(this)), m_waitTimer(new QTimer(this)),
      m_outageTimer(singleShotTimer(this))
{
    m_waitTimer->setInterval(1s);
    connect(m_page, &QWebEnginePage::loadStarted, this, &LoadRetry::onLoadStarted);
    connect(m_page, &BrowserPage::loadEnded, this, &LoadRetry::onLoadEnded);
    // Once the portal has answered with a document, a part of it that loads slowly is no outage.
    connect(m_page, &BrowserPage::documentComplete, this, [this](const QUrl&, bool isTopDocument) {
        if (isTopDocument)
            m_answerTimer->stop();
    });
    connect(m_page, &BrowserPage::recovering, this, &LoadRetry::onLost);
    connect(m_page, &BrowserPage::keepsCrashing, this, &LoadRetry::onKeepsCrashing);
    connect(m_page, &BrowserPage::steadyAgain, this, &LoadRetry::onSteadyAgain);
    connect(m_answerTimer, &QTimer::timeout, this, [this] {
        m_page->triggerAction(QWebEnginePage::Stop);
        fail({LoadFailure::Kind::NoAnswer});
    });
    connect(m_waitTimer, &QTimer::timeout, this, &LoadRetry::tellWait);
    connect(m_outageTimer, &QTimer::timeout, this, [this] {
        m_outageTold = true;
        emit outageLasted(m_failure);
    });
}

void LoadRetry::setWatchedFrame(std::optional<BrowserPage::FramePath> frame)
{
    m_watchedFrame = std::move(frame);
}

void LoadRetry::setTiming(const Timing& timing)
{
    m_timing = timing;
    m_delays = Backoff(timing.firstDelay, timing.longestDelay);
}

void LoadRetry::onLoadStarted()
{
    m_frameLooks.supersedeAll();
    m_topLoaded = false;
    m_frameLoaded = !m_watchedFrame;
    m_good = false;
    m_answerTimer->start(m_timing.answerBound);
}

// Frames other than the watched one (an advertisement, a player) may fail as they like.
void LoadRetry::onLoadEnded(const BrowserPage::FramePath& framePath, const LoadFailure& failure)
{
    const bool isTop = framePath.isEmpty();
    if (!isTop && framePath != m_watchedFrame)
        return;
    m_frameLooks.supersedeAll();
    if (isTop)
        m_answerTimer->stop();
    if (failure) {
        fail(failure);
        return;
    }
    loaded(isTop);
    if (m_topLoaded && !m_frameLoaded)
        CoroutineRuns::untilSuperseded(lookAtWatchedFrame(m_frameLooks.begin()));
}

void LoadRetry::loaded(bool isTop)
{
    (isTop ? m_topLoaded : m_frameLoaded) = true;
    if (m_topLoaded && m_frameLoaded && !m_pageCrashing)
        succeed();
}

// The watched frame's own report may never come: the engine does not always run the program's
// scripts in the frames of a page that came back after its process ended, and a page may have no
// such frame at all. Once the top document has loaded, the frame is looked at from there until it
// has loaded, for the answer bound at most.
QCoro::Task<> LoadRetry::lookAtWatchedFrame(CoroutineRuns::Run run)
{
    const Polling polling(m_timing.answerBound, frameLookInterval, this);
    for (;;) {
        const FrameLoad::State state = co_await run.guard(FrameLoad::ask(m_page, *m_watchedFrame));
        if (state == FrameLoad::State::Failed) {
            fail({LoadFailure::Kind::FrameFailed});
            co_return;
        }
        if (state == FrameLoad::State::Loaded || state == FrameLoad::State::Absent) {
            loaded(false);
            co_return;
        }
        if (!co_await run.guard(polling.next()))
            break;
    }
    fail({LoadFailure::Kind::NoAnswer});
}

// A page whose process ended comes back by itself; until it has, it is not good.
void LoadRetry::onLost()
{
    m_frameLooks.supersedeAll();
    m_topLoaded = false;
    m_good = false;
}

// The page reloads itself after each crash: the wait told is the page's own, and a retry that
// was due gives way to it. Its loads may succeed meanwhile; the trouble lasts until it is steady.
void LoadRetry::onKeepsCrashing(std::chrono::milliseconds reloadIn)
{
    m_pageCrashing = true;
    beginTrouble({LoadFailure::Kind::KeepsCrashing});
    m_retryAt = QDeadlineTimer(reloadIn);
    m_pageReloadsItself = true;
    m_waitTimer->start();
    tellWait();
}

void LoadRetry::onSteadyAgain()
{
    m_pageCrashing = false;
    if (m_topLoaded && m_frameLoaded)
        succeed();
}

// A failure while a retry is already due changes only what the wait tells.
void LoadRetry::fail(const LoadFailure& failure)
{
    beginTrouble(failure);
    if (m_waitTimer->isActive()) {
        tellWait();
        return;
    }
    m_retryAt = QDeadlineTimer(m_delays.next());
    m_pageReloadsItself = false;
    m_waitTimer->start();
    tellWait();
}

void LoadRetry::beginTrouble(const LoadFailure& failure)
{
    m_good = false;
    m_failure = failure;
    if (!m_outageTimer->isActive() && !m_outageTold)
        m_outageTimer->start(m_timing.outageBound);
}

void LoadRetry::succeed()
{
    m_good = true;
    if (!m_failure)
        return;
    m_failure = {};
    m_waitTimer->stop();
    m_outageTimer->stop();
    m_delays.reset();
    emit recovered();
    if (std::exchange(m_outageTold, false))
        emit outageEnded();
}

void LoadRetry::tellWait()
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_retryAt.remainingTimeAsDuration());
    if (left <= 0ms) {
        if (m_pageReloadsItself)
            m_waitTimer->stop();
        else
            retry();
        return;
    }
    emit waiting(m_failure, int(std::ceil(left.count() / 1000.0)));
}

void LoadRetry::retry()
{
    m_waitTimer->stop();
    m_page->recover();
}

#pragma once

#include "backoff.h"
#include "browserpage.h"
#include "coroutineruns.h"

#include <QDeadlineTimer>
#include <QObject>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

// Brings a page back after a failed load. A load of the top document, or of the one frame that
// matters, that fails (a network error, an HTTP error status, no answer in time) is tried again
// after a wait that grows from the first delay to longestDelay while loads keep failing; each
// second of the wait is told. The trouble ends once the top document and that frame have both
// loaded; a page without that frame counts by its top document alone. A page that keeps crashing
// is told as a failed load, with the wait until it reloads itself, and its trouble ends only once
// it runs steadily again. A trouble that lasts the outage bound is told once, and then its end.
class LoadRetry : public QObject
{
    Q_OBJECT

public:
    struct Timing {
        std::chrono::milliseconds firstDelay = std::chrono::seconds(10);
        std::chrono::milliseconds longestDelay = std::chrono::minutes(5);
        // How long a load of the top document may take before it counts as unanswered.
        std::chrono::milliseconds answerBound = std::chrono::seconds(90);
        std::chrono::milliseconds outageBound = std::chrono::minutes(10);
    };

    explicit LoadRetry(BrowserPage* page, QObject* parent = nullptr);

    // The frame whose loads count beside the top document's; none for the top document alone.
    void setWatchedFrame(std::optional<BrowserPage::FramePath> frame);
    void setTiming(const Timing& timing);
    const Timing& timing() const { return m_timing; }

    // The last loads of the top document and of the watched frame (where the page has it)
    // succeeded, and the page's process was not lost since.
    bool isGood() const { return m_good; }
    bool isRetrying() const { return bool(m_failure); }

signals:
    // A load failed for `failure`; the page is loaded again in `seconds`. Comes every second of
    // the wait.
    void waiting(const LoadFailure& failure, int seconds);
    // The page loaded after a failure.
    void recovered();
    // No load has succeeded for the outage bound.
    void outageLasted(const LoadFailure& failure);
    // The page loaded after an outage that was told.
    void outageEnded();

private:
    void onLoadStarted();
    void onLoadEnded(const BrowserPage::FramePath& framePath, const LoadFailure& failure);
    void onLost();
    void onKeepsCrashing(std::chrono::milliseconds reloadIn);
    void onSteadyAgain();
    void loaded(bool isTop);
    QCoro::Task<> lookAtWatchedFrame(CoroutineRuns::Run run);
    void fail(const LoadFailure& failure);
    void beginTrouble(const LoadFailure& failure);
    void succeed();
    void tellWait();
    void retry();

    BrowserPage* m_page;
    Timing m_timing;
    std::optional<BrowserPage::FramePath> m_watchedFrame;
    bool m_topLoaded = false;
    bool m_frameLoaded = false;
    bool m_good = false;
    // Why the last load failed; none while loads succeed.
    LoadFailure m_failure;
    // The page keeps crashing: it is not good until it runs steadily again.
    bool m_pageCrashing = false;
    Backoff m_delays;
    QDeadlineTimer m_retryAt;
    // The wait ends with the page's own reload after a crash, not with a retry.
    bool m_pageReloadsItself = false;
    QTimer* m_answerTimer;
    QTimer* m_waitTimer;
    QTimer* m_outageTimer;
    bool m_outageTold = false;
    CoroutineRuns m_frameLooks;
};

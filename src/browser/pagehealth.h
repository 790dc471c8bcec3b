#pragma once

#include "crashrecovery.h"
#include "loadfailure.h"

#include <QObject>
#include <QWebEnginePage>
#include <chrono>
#include <optional>

// Whether a page is well, and its cure when it is not. It tells the top document's failed loads
// as data, keeps count of the program's calls that the page left unanswered and ends the page's
// process when it stops answering; a page whose process ended comes back by itself, after a wait
// that grows while it keeps crashing (CrashRecovery). LoadRetry brings back a page whose load
// failed with the same recover().
class PageHealth : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    // How long a page may answer nothing before it counts as hung: a page that works for half a
    // minute is busy, not dead.
    static constexpr std::chrono::milliseconds defaultHangBound = std::chrono::seconds(60);

    explicit PageHealth(QWebEnginePage* page);

    void setHangBound(std::chrono::milliseconds bound) { m_hangBound = bound; }

    // What the page's calls tell about its process: an answer shows it alive; a call sent at
    // `sentAt` that timed out shows it silent since then at least, and hung once it has been
    // silent for the hang bound.
    void callAnswered();
    void callUnanswered(Clock::time_point sentAt);

    // How soon a page whose process ended is loaded again, and when its crashes are told.
    void setCrashRecoveryTiming(const CrashRecovery::Timing& timing);

    // The page accepted a navigation: a reload must not send a form's answer again.
    void navigating(QWebEnginePage::NavigationType type, bool isMainFrame);
    // Loads the page again: after its process ended, or after a failed load.
    void recover();

signals:
    // A load of the top document ended: `failure` tells why it failed, and is none when the
    // document loaded. A load left for another is no failure and is not told.
    void topLoadEnded(const LoadFailure& failure);
    // See BrowserPage's signals of the same names.
    void recovering(std::chrono::milliseconds reloadIn);
    void keepsCrashing(std::chrono::milliseconds reloadIn);
    void steadyAgain();
    void hung();

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& loading);
    void onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status);

    QWebEnginePage* m_page;
    // Whether the top-level document is the answer to a form, which a reload would send again.
    bool m_answersForm = false;
    std::optional<Clock::time_point> m_silentSince;
    std::chrono::milliseconds m_hangBound = defaultHangBound;
    CrashRecovery* m_crashRecovery;
};

#pragma once

#include "backoff.h"

#include <QList>
#include <QObject>
#include <chrono>

class QTimer;

// When a page whose process ended is loaded again, and when its crashes are news. A page that
// crashes again within a minute of its reload waits twice as long each time, five minutes at most;
// one that has run for that minute starts again from the first wait. Three crashes within ten
// minutes are trouble to tell, until the page has run that minute after its reload.
class CrashRecovery : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    struct Timing {
        std::chrono::milliseconds firstDelay = std::chrono::seconds(1);
        std::chrono::milliseconds longestDelay = std::chrono::minutes(5);
        // How long a page runs after its reload before it counts as well again.
        std::chrono::milliseconds steadyAfter = std::chrono::minutes(1);
        std::chrono::milliseconds troubleWindow = std::chrono::minutes(10);
        int troubleCrashes = 3;
    };

    explicit CrashRecovery(QObject* parent = nullptr);

    void setTiming(const Timing& timing);

    struct Reload {
        std::chrono::milliseconds delay;
        // The page keeps crashing: this crash is one to tell.
        bool isTrouble = false;
    };
    // The page's process ended: when to load the page again.
    Reload crashed();
    // The page was loaded again after its crash.
    void reloaded();
    bool isTroubled() const { return m_troubled; }

signals:
    // A page that kept crashing has run for the steady time since its reload.
    void troubleEnded();

private:
    void becameSteady();

    Timing m_timing;
    Backoff m_delays;
    QList<Clock::time_point> m_crashes;
    bool m_troubled = false;
    QTimer* m_steadyTimer;
};

#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class ContinuousStudy;

// Tells the user once when continuous study has clicked nothing for the quiet time, and again only
// after a click and another quiet time; a lesson's video going forward counts as a click. Time
// spent paused does not count: the quiet time before a pause and after the resume add up.
class StuckWatch : public QObject
{
    Q_OBJECT

public:
    StuckWatch(ContinuousStudy* study, double quietMinutes, std::function<void()> notify,
               QObject* parent = nullptr);

    // Takes effect from the next quiet period on; the one under way keeps its time.
    void setQuietMinutes(double quietMinutes);

    // Begins a new quiet period, as a click does: the study has moved on to another lesson.
    void restartQuietPeriod();

    bool hasNoticed() const { return m_noticed; }
    // The quiet time of the period under way, in minutes.
    double quietMinutes() const { return m_quietMinutes; }

private:
    void onStateChanged();
    void onQuiet();
    void runWhileStudying();
    void beginQuietPeriod();

    ContinuousStudy* m_study;
    double m_nextQuietMinutes;
    double m_quietMinutes = 0; // of the period under way
    std::chrono::milliseconds m_remaining{};
    std::function<void()> m_notify;
    QTimer m_quiet;
    bool m_noticed = false;
};

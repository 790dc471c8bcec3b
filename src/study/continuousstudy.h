#pragma once

#include "portal/lessontitles.h"
#include "studyrecord.h"

#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class LessonActions;
class LessonProbe;
class QTimer;

// Keeps a lesson going: once started, one watch presses the next-chapter link and the other
// answers the continue prompts, each every interval. A watch whose last tick still waits on its
// page skips its next tick instead of piling up. The watches can be paused and resumed; starting
// again while paused resumes them too. Nothing else stops them.
class ContinuousStudy : public QObject
{
    Q_OBJECT

public:
    enum class State { NotStarted, Running, Paused };
    Q_ENUM(State)

    ContinuousStudy(LessonProbe* probe, LessonActions* actions, int intervalMs,
                    QObject* parent = nullptr);

    // How often each watch looks at the lesson; a watch that runs keeps its next tick.
    void setIntervalMs(int intervalMs);

    void start();
    // Stops and restarts the ticks of both watches; anything else goes on.
    void pause();
    void resume();
    bool isPaused() const { return m_state == State::Paused; }
    State state() const { return m_state; }

    QCoro::Task<> checkNextChapter();
    QCoro::Task<> checkPrompts();

    QTimer* nextChapterTimer() const { return m_nextChapterTimer; }
    QTimer* promptTimer() const { return m_promptTimer; }

signals:
    void chapterAdvanced();
    void promptAnswered();
    // Comes with each of the two above: what the lesson and its chapter were called just before
    // the click.
    void advanced(StudyRecord::Kind kind, const LessonTitles& titles);
    void stateChanged(ContinuousStudy::State state);

private:
    using LessonAction = QCoro::Task<bool> (LessonActions::*)();
    // The titles read just before the press, or nothing when nothing was pressed.
    QCoro::Task<std::optional<LessonTitles>> pressIfShown(QString marker, LessonAction action);
    void announce(StudyRecord::Kind kind, const LessonTitles& titles);

    void startWatches();
    void setState(State state);

    LessonProbe* m_probe;
    LessonActions* m_actions;
    QTimer* m_nextChapterTimer;
    QTimer* m_promptTimer;
    bool m_nextChapterWaiting = false;
    bool m_promptWaiting = false;
    State m_state = State::NotStarted;
};

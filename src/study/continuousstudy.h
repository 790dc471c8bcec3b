#pragma once

#include "portal/lessontick.h"
#include "portal/portalwords.h"
#include "studyrecord.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class BrowserPage;
class QTimer;

// Keeps a lesson going: once started, its watch looks at the lesson in the study view's page every
// interval, pressing the next-chapter link and answering the continue prompts (see LessonTick),
// all in one page call. A tick that still waits on its page makes the next one skip instead of
// piling up. The watch can be paused and resumed; starting again while paused resumes it too.
// Nothing else stops it.
class ContinuousStudy : public QObject
{
    Q_OBJECT

public:
    enum class State { NotStarted, Running, Paused };
    Q_ENUM(State)

    ContinuousStudy(BrowserPage* studyPage, PortalWords words, int intervalMs,
                    QObject* parent = nullptr);

    // The portal's words from the next tick on.
    void setWords(const PortalWords& words) { m_words = words; }
    // How often the watch looks at the lesson; a watch that runs keeps its next tick.
    void setIntervalMs(int intervalMs);

    void start();
    // Stops and restarts the ticks; anything else goes on.
    void pause();
    void resume();
    bool isPaused() const { return m_state == State::Paused; }
    State state() const { return m_state; }
    // Whether the last tick could read the lesson: a lesson that was not loaded, not of the page's
    // origin or gave no answer was not studied, whatever it showed.
    bool readsLesson() const { return m_readsLesson; }

    QCoro::Task<> tick();

signals:
    void chapterAdvanced();
    void promptAnswered();
    // Comes with each of the two above: what the lesson and its chapter were called just before
    // the click.
    void advanced(StudyRecord::Kind kind, const LessonTitles& titles);
    void stateChanged(ContinuousStudy::State state);

private:
    void reportClicks(const LessonTick::Answer& answer);
    void setState(State state);

    BrowserPage* m_studyPage;
    PortalWords m_words;
    QTimer* m_watchTimer;
    bool m_ticking = false;
    bool m_readsLesson = false;
    State m_state = State::NotStarted;
};

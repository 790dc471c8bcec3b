#pragma once

#include "portal/lessonmedia.h"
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
// Told to wait for the lesson's media, each tick first reads the chapter's video and audio
// (LessonMedia, a call of its own) and holds the next-chapter link back until they have played to
// their end; a medium paused before its end is played again while no prompt of the last tick
// waits for an answer, and a medium going forward counts as progress, as a click does.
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
    // Whether the next chapter waits for the chapter's media, from the next tick on; while it
    // does, the page's media play without a press on the page, which no one is there to make.
    void setAdvancesAfterMedia(bool afterMedia);

    void start();
    // Stops and restarts the ticks; anything else goes on.
    void pause();
    void resume();
    bool isPaused() const { return m_state == State::Paused; }
    State state() const { return m_state; }
    // Whether the last tick could read the lesson: a lesson that was not loaded, not of the page's
    // origin or gave no answer was not studied, whatever it showed.
    bool readsLesson() const { return m_readsLesson; }
    // Whether the last tick found a medium of the chapter that cannot play.
    bool mediaFails() const { return m_mediaFails; }

    QCoro::Task<> tick();

signals:
    void chapterAdvanced();
    void promptAnswered();
    // Comes with each of the two above: what the lesson and its chapter were called just before
    // the click.
    void advanced(StudyRecord::Kind kind, const LessonTitles& titles,
                  const StudyRecord::MediaPlayed& media);
    void stateChanged(ContinuousStudy::State state);
    // The chapter's media went forward since the last tick: the lesson is being studied.
    void mediaProgressed();
    // What a tick read of the chapter's media, and whether it held the next chapter back for
    // them; an empty reading once the study no longer waits for media.
    void mediaRead(const LessonMedia::Answer& media, bool waiting);

private:
    void takeMedia(const LessonMedia::Answer& media, const LessonTick::Answer& answer);
    void reportClicks(const LessonTick::Answer& answer);
    void setState(State state);

    BrowserPage* m_studyPage;
    PortalWords m_words;
    QTimer* m_watchTimer;
    bool m_ticking = false;
    bool m_readsLesson = false;
    bool m_advancesAfterMedia = false;
    bool m_mayResumeMedia = false;
    bool m_mediaFails = false;
    // Since the last click: what the media played, and whether they stood at their end.
    StudyRecord::MediaPlayed m_mediaPlayed;
    State m_state = State::NotStarted;
};

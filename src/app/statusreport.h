#pragma once

#include "browser/loadfailure.h"
#include "portal/lessonmedia.h"
#include "session/studysession.h"

#include <QMap>
#include <QObject>
#include <QTime>

// The status bar's words: what the program is doing now. A running sign-in comes first, then a
// paused study, then a stuck notice, then the running study's tally; with nothing running it is
// ready. While the study plan runs, where it is goes before the study's words; while the computer
// is kept awake for the study, that goes last. Where the study waits for the chapter's video, where
// it stands goes before the tally.
class StatusReport : public QObject
{
    Q_OBJECT

public:
    explicit StatusReport(QObject* parent = nullptr);

    QString text() const;

    void studyStateChanged(StudySession::State state);
    void chapterAdvanced();
    void promptAnswered();
    // What the last tick read of the chapter's media; `waiting`: the next chapter waits for them.
    void lessonMediaRead(const LessonMedia::Answer& media, bool waiting);
    // Shown until the next click.
    void studyStuck(const QString& notice);
    // Shown while the study stays paused.
    void studyPausedBecause(const QString& notice);
    void signedInAgain();
    void signInRunningChanged(bool running);
    void signInAttempted(int attempt);
    // Position 0: the plan does not run.
    void planMoved(int position, int count, const QString& title);
    // A load of `view` failed for `failure` and is tried again in `seconds`; shown until it
    // loads again.
    void loadRetrying(const QString& view, const LoadFailure& failure, int seconds);
    void loadRecovered(const QString& view);
    void sleepHeldOffChanged(bool heldOff);

signals:
    void textChanged(const QString& text);

private:
    void clicked();
    QString tally() const;
    QString mediaText() const;
    QString studyText() const;
    QString activity() const;
    void refresh();

    StudySession::State m_study = StudySession::State::NotStarted;
    int m_chapters = 0;
    int m_prompts = 0;
    QTime m_lastClick;
    QString m_stuckNotice;
    LessonMedia::Answer m_media;
    bool m_waitingForMedia = false;
    QString m_pauseNotice;
    QTime m_lastSignInAgain;
    bool m_signingIn = false;
    int m_attempt = 0;
    QString m_plan;
    // What each view whose load failed is waiting for, by the view's name.
    QMap<QString, QString> m_loadWaits;
    bool m_sleepHeldOff = false;
    QString m_shown;
};

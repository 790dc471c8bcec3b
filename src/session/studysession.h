#pragma once

#include "browser/browserpage.h"
#include "browser/loadretry.h"
#include "settings/portalsettings.h"
#include "signin/credentialsfile.h"
#include "signin/signin.h"
#include "signingivenback.h"
#include "study/continuousstudy.h"
#include "study/studyrecord.h"
#include "studyplan.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class LastLesson;
class PlanRun;
class SignOutWatch;
class SleepInhibitor;
class StuckWatch;

// What happens while a person studies, without a widget. Continuous study keeps the lesson in the
// study view's page going; around it the stuck watch tells when it stops advancing, the sign-out
// watch signs in again when the portal signs the user out, the study record keeps every click and
// the last lesson keeps where the study was, for the next start. The plan run takes the study
// from one lesson of the study plan to the next by itself. While the study runs, and until the
// no-progress notice asks for a person, the computer is kept awake. The session drives them all and
// hands none of them out: the window passes the user's acts on and shows what the session reports.
class StudySession : public QObject
{
    Q_OBJECT

public:
    using State = ContinuousStudy::State;
    // Why continuous study made no progress for the quiet time.
    enum class StuckCause {
        NothingToClick,
        MediaCannotPlay, // a video or audio of the chapter it waits for cannot play
    };
    Q_ENUM(StuckCause)

    // `stateFolder` keeps the record, the last lesson and the plan; `entries` gives what the user
    // typed to sign in with.
    StudySession(BrowserPage* studyPage, const PortalSettings& settings, const QString& stateFolder,
                 CredentialsFile credentialsFile, SignIn::EntriesSource entries,
                 QObject* parent = nullptr);

    const PortalSettings& settings() const { return m_settings; }
    // Takes effect at once: a new login address from the next sign-in on (a sign-in under way for
    // another origin ends), a new quiet time from the next quiet period on. The lesson under way
    // stays in the study view.
    void applySettings(const PortalSettings& settings);
    // How failed loads of the study view are tried again; tests make it quicker.
    void setLoadRetryTiming(const LoadRetry::Timing& timing);
    // How long a sign-in may go without the greeting; tests make it quicker.
    void setSignInTimeBound(std::chrono::milliseconds bound);

    State state() const;
    // The portal greeted the user, or the home page showed a remembered session; no longer once
    // the sign-out watch gave the sign-in back to the user.
    bool isSignedIn() const { return m_signedIn; }
    bool isSigningIn() const;
    bool canResumeLastLesson() const;
    // Signed in, with a lesson of the plan not yet finished, and the plan not running already.
    bool canStartPlan() const;
    QList<StudyPlan::Lesson> planLessons() const;
    // Why the plan's file could not be read; empty when it could, or when there is none.
    QString planDamage() const;
    QString planFilePath() const;
    // Every entry the record keeps, oldest first.
    QList<StudyRecord::Entry> recordEntries() const;
    QCoro::Task<std::optional<LoginForm::Entries>> rememberedEntries();

    // The user's acts.
    void startStudy();
    void togglePause();
    void startSignIn();
    void stopSignIn();
    // Opens the last lesson in the study view and studies it, going on where it was paused.
    void resumeLastLesson();
    // Takes the user as signed in: the home page shows the link to the user's study courses. The
    // portal's greeting after a sign-in does the same by itself.
    void markSignedIn();
    // Adds the lesson the study view shows to the plan; the reason when it is refused (the login
    // page, no web address, in the plan already), else empty.
    QString addShownLessonToPlan();
    void movePlanLesson(int from, int to);
    void removePlanLesson(int index);
    // The user agreed to replace a damaged plan file: the plan begins empty.
    void startPlanAfresh();
    // Opens the plan's first lesson not yet finished and studies the plan from there.
    void startPlan();
    // Deletes the record; the reason when a file could not be deleted, else empty.
    QString clearRecord();

signals:
    void stateChanged(StudySession::State state);
    void chapterAdvanced();
    void promptAnswered();
    // Continuous study has clicked nothing for the quiet time of `quietMinutes`, for `cause`.
    void stuck(double quietMinutes, StudySession::StuckCause cause);
    // What continuous study read of the chapter's video and audio at its last tick, where it
    // waits for them, and whether the next chapter waits for them to end.
    void lessonMedia(const LessonMedia::Answer& media, bool waiting);
    void signedInChanged(bool signedIn);
    void signedInAgain();
    // The study was paused because the program could not sign in again: signing in is the
    // user's again, for `why`.
    void signInGivenBack(const SignInGivenBack& why);
    void signInRunningChanged(bool running);
    void signInAttempted(int attempt);
    // What the user typed could not be signed in with, or not be remembered: `message` is for the
    // user to read before going on.
    void signInProblem(const QString& message);
    // A sign-in with a verification code ended without the greeting: the next needs the code the
    // login page shows now.
    void verificationCodeNeeded();
    // Something the study goes on without (the record or the last lesson could not be written, the
    // login address led elsewhere); `notice` says it in passing.
    void passingNotice(const QString& notice);
    // What the user may start may have changed: canResumeLastLesson(), canStartPlan().
    void offersChanged();
    // The session opened a lesson in the study view for the user to see.
    void lessonOpened();
    // The plan's lessons, their order or their states changed.
    void planChanged();
    // The plan studies its lesson at `position` (from 1) of `count`; position 0 when the plan
    // does not run.
    void planMoved(int position, int count, const QString& title);
    // The plan's last lesson is finished and the study paused; the plan held `count` lessons.
    void planCompleted(int count);
    // The record kept `entry`.
    void recorded(const StudyRecord::Entry& entry);
    // A load of the study view's page or of its lesson failed for `failure`: it is tried again in
    // `seconds`. The study stays started meanwhile.
    void portalUnreachable(const LoadFailure& failure, int seconds);
    // The study view's page loaded again after a failure; the study goes on by itself.
    void portalReachable();
    // The portal has been unreachable for `minutes`, the last load failing for `failure`, or is
    // back after that; `studyRuns` tells whether a study runs to go on once it is back.
    void portalOutage(const LoadFailure& failure, int minutes, bool studyRuns);
    void portalBack(bool studyRuns);
    // Whether the computer is kept from suspending now.
    void sleepHeldOffChanged(bool heldOff);

private:
    void createStudy();
    void createSignIn(CredentialsFile credentialsFile, SignIn::EntriesSource entries);
    void createWatches();
    void createMemory(const QString& stateFolder);
    void createPlanRun();
    void createLoadRetry();
    void createSleepInhibitor();
    void holdOffSleepWhileStudying();
    static std::optional<BrowserPage::FramePath> lessonFramePath(int frame);
    void rememberLesson(const LessonTitles& titles);
    void setSignedIn(bool signedIn);
    void takeUpLastLessonIfSet();
    void onQuiet();
    void noticeNoProgress(StuckCause cause);
    void studyLesson(const QUrl& lesson);
    void studyPlanLesson(const StudyPlan::Lesson& lesson);
    void recordPlanLesson(StudyRecord::Kind kind, const StudyPlan::Lesson& lesson);

    BrowserPage* m_studyPage;
    PortalSettings m_settings;
    ContinuousStudy* m_study = nullptr;
    SignIn* m_signIn = nullptr;
    StuckWatch* m_stuckWatch = nullptr;
    SignOutWatch* m_signOutWatch = nullptr;
    StudyRecord* m_record = nullptr;
    LastLesson* m_lastLesson = nullptr;
    StudyPlan* m_plan = nullptr;
    PlanRun* m_planRun = nullptr;
    LoadRetry* m_loadRetry = nullptr;
    SleepInhibitor* m_sleepInhibitor = nullptr;
    bool m_signedIn = false;
    // The no-progress notice went out, and the study has not gone on since.
    bool m_quietNoticed = false;
};

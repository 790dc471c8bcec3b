#pragma once

#include "settings/portalsettings.h"
#include "signin/credentialsfile.h"
#include "signin/signin.h"
#include "study/continuousstudy.h"
#include "study/studyrecord.h"
#include "studyplan.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class BrowserPage;
class LastLesson;
class SignOutWatch;
class StuckWatch;

// What happens while a person studies, without a widget. Continuous study keeps the lesson in the
// study view's page going; around it the stuck watch tells when it stops advancing, the sign-out
// watch signs in again when the portal signs the user out, the study record keeps every click and
// the last lesson keeps where the study was, for the next start. The study plan takes the study
// from one lesson to the next by itself: a lesson of the plan that has gone quiet for the quiet
// time is finished, and the next one is opened and studied. The window passes the user's acts on
// and shows what the session reports.
class StudySession : public QObject
{
    Q_OBJECT

public:
    using State = ContinuousStudy::State;

    // `stateFolder` keeps the record and the last lesson; `entries` gives what the user typed to
    // sign in with.
    StudySession(BrowserPage* studyPage, const PortalSettings& settings, const QString& stateFolder,
                 CredentialsFile credentialsFile, SignIn::EntriesSource entries,
                 QObject* parent = nullptr);

    const PortalSettings& settings() const { return m_settings; }
    // Takes effect at once: a new login address from the next sign-in on, a new quiet time from
    // the next quiet period on. The lesson under way stays in the study view.
    void applySettings(const PortalSettings& settings);

    State state() const { return m_study->state(); }
    // The portal greeted the user, or the home page showed a remembered session.
    bool isSignedIn() const { return m_signedIn; }
    bool canResumeLastLesson() const;
    // Signed in, with a lesson of the plan not yet finished, and the plan not running already.
    bool canStartPlan() const;

    // The user's acts.
    void startStudy();
    void togglePause();
    void startSignIn();
    void stopSignIn();
    // Opens the last lesson in the study view and studies it, going on where it was paused.
    void resumeLastLesson();
    // The home page shows the link to the user's study courses; the portal's greeting after a
    // sign-in tells the session by itself.
    void signedIn();
    // Adds the lesson the study view shows to the plan; the reason when it is refused (the login
    // page, no web address, in the plan already), else empty.
    QString addShownLessonToPlan();
    // Opens the plan's first lesson not yet finished and studies the plan from there.
    void startPlan();
    QCoro::Task<std::optional<LoginForm::Entries>> rememberedEntries() const
    {
        return m_signIn->rememberedEntries();
    }

    BrowserPage* studyPage() const { return m_studyPage; }
    ContinuousStudy* study() const { return m_study; }
    SignIn* signIn() const { return m_signIn; }
    StuckWatch* stuckWatch() const { return m_stuckWatch; }
    SignOutWatch* signOutWatch() const { return m_signOutWatch; }
    StudyRecord* record() const { return m_record; }
    LastLesson* lastLesson() const { return m_lastLesson; }
    StudyPlan* plan() const { return m_plan; }

signals:
    void stateChanged(StudySession::State state);
    void chapterAdvanced();
    void promptAnswered();
    // Continuous study has clicked nothing for the quiet time; `notice` tells the user.
    void stuck(const QString& notice);
    void signedInAgain();
    // The study was paused because the program could not sign in again: signing in is the
    // user's again. `notice` tells why.
    void signInGivenBack(const QString& notice);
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
    void lastLessonOffered(bool offered);
    // The session opened a lesson in the study view for the user to see.
    void lessonOpened();
    void planOffered(bool offered);
    // The plan studies its lesson at `position` (from 1) of `count`; position 0 when the plan
    // does not run.
    void planMoved(int position, int count, const QString& title);
    // The plan's last lesson is finished and the study paused; `notice` tells the user.
    void planCompleted(const QString& notice);

private:
    void createStudy();
    void createSignIn(CredentialsFile credentialsFile, SignIn::EntriesSource entries);
    void createWatches();
    void createMemory(const QString& stateFolder);
    void rememberLesson(const LessonTitles& titles);
    void offerLastLesson();
    void offerPlan();
    // The plan studies one of its lessons.
    bool planRuns() const;
    void onQuiet();
    void studyLesson(const QUrl& lesson);
    void openPlanLesson(int index);
    void recordPlanLesson(StudyRecord::Kind kind, const StudyPlan::Lesson& lesson);
    void finishPlanLesson(int index);

    BrowserPage* m_studyPage;
    PortalSettings m_settings;
    ContinuousStudy* m_study = nullptr;
    SignIn* m_signIn = nullptr;
    StuckWatch* m_stuckWatch = nullptr;
    SignOutWatch* m_signOutWatch = nullptr;
    StudyRecord* m_record = nullptr;
    LastLesson* m_lastLesson = nullptr;
    StudyPlan* m_plan = nullptr;
    // The plan's lesson under way; empty when the plan does not run.
    QUrl m_planLesson;
    bool m_signedIn = false;
};

#include "studysession.h"

#include "browser/browserpage.h"
#include "lastlesson.h"
#include "signoutwatch.h"
#include "study/stuckwatch.h"
#include "studyplan.h"

#include <utility>

StudySession::StudySession(BrowserPage* studyPage, const PortalSettings& settings,
                           const QString& stateFolder, CredentialsFile credentialsFile,
                           SignIn::EntriesSource entries, QObject* parent)
    : QObject(parent), m_studyPage(studyPage), m_settings(settings)
{
    createStudy();
    createSignIn(std::move(credentialsFile), std::move(entries));
    createMemory(stateFolder);
    createWatches();
}

void StudySession::createStudy()
{
    m_study = new ContinuousStudy(m_studyPage, PortalWords(), m_settings.watchIntervalMs(), this);
    connect(m_study, &ContinuousStudy::stateChanged, this, &StudySession::stateChanged);
    connect(m_study, &ContinuousStudy::chapterAdvanced, this, &StudySession::chapterAdvanced);
    connect(m_study, &ContinuousStudy::promptAnswered, this, &StudySession::promptAnswered);
}

void StudySession::createSignIn(CredentialsFile credentialsFile, SignIn::EntriesSource entries)
{
    m_signIn = new SignIn(m_studyPage, m_settings.portalLoginUrl(), std::move(entries),
                          std::move(credentialsFile), this);
    m_signIn->setNeedsVerificationCode(m_settings.needsVerificationCode());
    connect(m_signIn, &SignIn::verificationCodeNeeded, this, &StudySession::verificationCodeNeeded);
    connect(m_signIn, &SignIn::refused, this, &StudySession::signInProblem);
    connect(m_signIn, &SignIn::savingFailed, this, &StudySession::signInProblem);
    connect(m_signIn, &SignIn::runningChanged, this, &StudySession::signInRunningChanged);
    connect(m_signIn, &SignIn::attempted, this, &StudySession::signInAttempted);
    connect(m_signIn, &SignIn::greeted, this, &StudySession::signedIn);
    connect(m_signIn, &SignIn::loginPageElsewhere, this, [this](const QString& origin) {
        emit passingNotice(
            QStringLiteral("登录地址打开的页面来自 %1，不是登录页面的来源，未填写登录信息。")
                .arg(origin));
    });
}

// Every click is kept, with the titles of what was studied, for the user to look back on, and the
// lesson it was made in, to go back to after a restart. What cannot be written is told once; the
// study goes on.
void StudySession::createMemory(const QString& stateFolder)
{
    m_record = new StudyRecord(stateFolder, StudyRecord::defaultFileLimit, this);
    connect(m_study, &ContinuousStudy::advanced, m_record, &StudyRecord::appendNow);
    connect(m_record, &StudyRecord::appendingFailed, this, [this](const QString& reason) {
        emit passingNotice(QStringLiteral("学习记录未能保存：%1").arg(reason));
    });

    m_lastLesson = new LastLesson(stateFolder, this);
    connect(m_study, &ContinuousStudy::advanced, this,
            [this](StudyRecord::Kind, const LessonTitles& titles) { rememberLesson(titles); });
    connect(m_lastLesson, &LastLesson::changed, this, &StudySession::offerLastLesson);
    connect(m_lastLesson, &LastLesson::rememberingFailed, this, [this](const QString& reason) {
        emit passingNotice(QStringLiteral("未能记下正在学习的课程：%1").arg(reason));
    });

    m_plan = new StudyPlan(stateFolder, this);
    connect(m_plan, &StudyPlan::changed, this, &StudySession::offerPlan);
    connect(m_plan, &StudyPlan::writingFailed, this, [this](const QString& reason) {
        emit passingNotice(QStringLiteral("学习计划未能保存：%1").arg(reason));
    });
}

void StudySession::createWatches()
{
    m_stuckWatch = new StuckWatch(
        m_study, m_settings.stuckNoticeMinutes(), [this] { onQuiet(); }, this);
    m_signOutWatch = new SignOutWatch(m_studyPage, m_study, m_signIn, m_lastLesson,
                                      m_settings.signInAgainLimit(), this);
    connect(m_signOutWatch, &SignOutWatch::signedInAgain, this, &StudySession::signedInAgain);
    connect(m_signOutWatch, &SignOutWatch::gaveUp, this, &StudySession::signInGivenBack);
}

// A click on the login page is no lesson to go back to.
void StudySession::rememberLesson(const LessonTitles& titles)
{
    const QUrl lesson(titles.address);
    if (!m_signIn->isLoginPage(lesson))
        m_lastLesson->remember(lesson);
}

void StudySession::applySettings(const PortalSettings& settings)
{
    m_settings = settings;
    m_study->setIntervalMs(settings.watchIntervalMs());
    m_signIn->setLoginUrl(settings.portalLoginUrl());
    m_signIn->setNeedsVerificationCode(settings.needsVerificationCode());
    m_stuckWatch->setQuietMinutes(settings.stuckNoticeMinutes());
    m_signOutWatch->setSignInLimit(settings.signInAgainLimit());
}

bool StudySession::canResumeLastLesson() const
{
    return m_signedIn && m_lastLesson->exists();
}

void StudySession::startStudy()
{
    m_study->start();
}

void StudySession::togglePause()
{
    if (m_study->isPaused())
        m_study->resume();
    else
        m_study->pause();
}

void StudySession::startSignIn()
{
    m_signIn->start();
}

void StudySession::stopSignIn()
{
    m_signIn->stop();
}

void StudySession::resumeLastLesson()
{
    if (m_lastLesson->exists())
        studyLesson(m_lastLesson->url());
}

// Like a sign-in, the lesson is for the user to see; a paused study goes on too.
void StudySession::studyLesson(const QUrl& lesson)
{
    emit lessonOpened();
    m_studyPage->load(lesson);
    m_study->start();
}

// Once signed in, the last lesson is offered, or taken up by itself when the settings say so and
// nothing is studied yet.
void StudySession::signedIn()
{
    m_signedIn = true;
    offerLastLesson();
    offerPlan();
    if (m_settings.resumeLastLesson() && m_lastLesson->exists() && state() == State::NotStarted)
        resumeLastLesson();
}

void StudySession::offerLastLesson()
{
    emit lastLessonOffered(canResumeLastLesson());
}

bool StudySession::canStartPlan() const
{
    return m_signedIn && m_plan->firstUnfinished() >= 0 && !planRuns();
}

// A lesson the user removed from the plan while it was studied ends the run.
bool StudySession::planRuns() const
{
    return !m_planLesson.isEmpty() && m_plan->indexOf(m_planLesson) >= 0;
}

void StudySession::offerPlan()
{
    emit planOffered(canStartPlan());
}

QString StudySession::addShownLessonToPlan()
{
    if (m_signIn->isLoginPage(m_studyPage->url()))
        return QStringLiteral("登录页面不是课程，不能加入学习计划。");
    return m_plan->add(m_studyPage->title(), m_studyPage->url());
}

void StudySession::startPlan()
{
    if (canStartPlan())
        openPlanLesson(m_plan->firstUnfinished());
}

// The plan's lesson is over when the study has had nothing to click in it for the quiet time;
// anywhere else, the user is told as before.
void StudySession::onQuiet()
{
    if (planRuns() && m_studyPage->url().adjusted(QUrl::RemoveFragment) ==
                          m_planLesson.adjusted(QUrl::RemoveFragment))
        finishPlanLesson(m_plan->indexOf(m_planLesson));
    else
        emit stuck(m_stuckWatch->notice());
}

// The lesson is remembered as the last one at once: a sign-out before its first click goes back
// to it, not to the lesson before.
void StudySession::openPlanLesson(int index)
{
    const StudyPlan::Lesson lesson = m_plan->lessons().at(index);
    m_planLesson = lesson.address;
    m_plan->setState(index, StudyPlan::LessonState::Studying);
    offerPlan();
    m_lastLesson->remember(lesson.address);
    recordPlanLesson(StudyRecord::Kind::PlanLessonOpened, lesson);
    emit planMoved(index + 1, int(m_plan->lessons().size()), lesson.title);
    m_stuckWatch->restartQuietPeriod();
    studyLesson(lesson.address);
}

void StudySession::recordPlanLesson(StudyRecord::Kind kind, const StudyPlan::Lesson& lesson)
{
    m_record->appendNow(kind,
                        {lesson.title, QString(), lesson.address.toString(QUrl::RemoveUserInfo)});
}

void StudySession::finishPlanLesson(int index)
{
    const StudyPlan::Lesson lesson = m_plan->lessons().at(index);
    m_plan->setState(index, StudyPlan::LessonState::Finished);
    recordPlanLesson(StudyRecord::Kind::PlanLessonFinished, lesson);
    if (const int next = m_plan->firstUnfinished(); next >= 0) {
        openPlanLesson(next);
        return;
    }
    m_planLesson.clear();
    offerPlan();
    m_study->pause();
    emit planMoved(0, int(m_plan->lessons().size()), QString());
    emit planCompleted(QStringLiteral("学习计划已全部完成：%1 门课程都已学完，连续学习已暂停。")
                           .arg(m_plan->lessons().size()));
}

#include "studysession.h"

#include "browser/browserpage.h"
#include "browser/loadretry.h"
#include "browser/webaddress.h"
#include "lastlesson.h"
#include "planrun.h"
#include "portal/portalwordsfromsettings.h"
#include "signoutwatch.h"
#include "study/stuckwatch.h"
#include "system/sleepinhibitor.h"

#include <utility>

namespace
{

// The portal's documents, the lesson's among them: its frames navigate every few seconds, so the
// study page reads them from the top rather than have each report itself.
QString portalOrigin(const PortalSettings& settings)
{
    const QUrl home = settings.portalHomeUrl();
    return WebAddress::isWebAddress(home) ? WebAddress::originOf(home) : QString();
}

} // namespace

StudySession::StudySession(BrowserPage* studyPage, const PortalSettings& settings,
                           const QString& stateFolder, CredentialsFile credentialsFile,
                           SignIn::EntriesSource entries, QObject* parent)
    : QObject(parent), m_studyPage(studyPage), m_settings(settings)
{
    m_studyPage->setOriginReadFromTop(portalOrigin(settings));
    createStudy();
    createSignIn(std::move(credentialsFile), std::move(entries));
    createMemory(stateFolder);
    createWatches();
    createPlanRun();
    createLoadRetry();
    createSleepInhibitor();
}

void StudySession::createStudy()
{
    m_study = new ContinuousStudy(m_studyPage, portalWordsFromSettings(m_settings),
                                  m_settings.watchIntervalMs(), this);
    connect(m_study, &ContinuousStudy::stateChanged, this, &StudySession::stateChanged);
    connect(m_study, &ContinuousStudy::chapterAdvanced, this, &StudySession::chapterAdvanced);
    connect(m_study, &ContinuousStudy::promptAnswered, this, &StudySession::promptAnswered);
    connect(m_study, &ContinuousStudy::mediaRead, this, &StudySession::lessonMedia);
    m_study->setAdvancesAfterMedia(m_settings.advancesAfterMedia());
}

void StudySession::createSignIn(CredentialsFile credentialsFile, SignIn::EntriesSource entries)
{
    m_signIn = new SignIn(m_studyPage, m_settings.portalLoginUrl(), std::move(entries),
                          std::move(credentialsFile), this);
    m_signIn->setNeedsVerificationCode(m_settings.needsVerificationCode());
    m_signIn->setWords(portalWordsFromSettings(m_settings));
    connect(m_signIn, &SignIn::verificationCodeNeeded, this, &StudySession::verificationCodeNeeded);
    connect(m_signIn, &SignIn::refused, this, &StudySession::signInProblem);
    connect(m_signIn, &SignIn::savingFailed, this, &StudySession::signInProblem);
    connect(m_signIn, &SignIn::timedOut, this, &StudySession::signInProblem);
    connect(m_signIn, &SignIn::runningChanged, this, &StudySession::signInRunningChanged);
    connect(m_signIn, &SignIn::attempted, this, &StudySession::signInAttempted);
    connect(m_signIn, &SignIn::greeted, this, &StudySession::markSignedIn);
    connect(m_signIn, &SignIn::runningChanged, this, [this](bool running) {
        if (!running && m_signedIn)
            takeUpLastLessonIfSet();
    });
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
    connect(m_record, &StudyRecord::appended, this, &StudySession::recorded);
    connect(m_record, &StudyRecord::appendingFailed, this, [this](const QString& reason) {
        emit passingNotice(QStringLiteral("学习记录未能保存：%1").arg(reason));
    });

    m_lastLesson = new LastLesson(stateFolder, this);
    connect(m_study, &ContinuousStudy::advanced, this,
            [this](StudyRecord::Kind, const LessonTitles& titles) { rememberLesson(titles); });
    connect(m_lastLesson, &LastLesson::changed, this, &StudySession::offersChanged);
    connect(m_lastLesson, &LastLesson::rememberingFailed, this, [this](const QString& reason) {
        emit passingNotice(QStringLiteral("未能记下正在学习的课程：%1").arg(reason));
    });

    m_plan = new StudyPlan(stateFolder, this);
    connect(m_plan, &StudyPlan::changed, this, &StudySession::planChanged);
    connect(m_plan, &StudyPlan::changed, this, &StudySession::offersChanged);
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
    connect(m_signOutWatch, &SignOutWatch::gaveUp, this, [this](const SignInGivenBack& why) {
        setSignedIn(false);
        emit signInGivenBack(why);
    });
}

// The plan's lessons are recorded as they open and finish; its end pauses the study.
void StudySession::createPlanRun()
{
    m_planRun = new PlanRun(m_plan, this);
    connect(m_planRun, &PlanRun::runningChanged, this, &StudySession::offersChanged);
    connect(m_planRun, &PlanRun::moved, this, &StudySession::planMoved);
    connect(m_planRun, &PlanRun::lessonOpened, this, &StudySession::studyPlanLesson);
    connect(m_planRun, &PlanRun::lessonFinished, this, [this](const StudyPlan::Lesson& lesson) {
        recordPlanLesson(StudyRecord::Kind::PlanLessonFinished, lesson);
    });
    connect(m_planRun, &PlanRun::completed, this, [this](int count) {
        m_study->pause();
        emit planCompleted(count);
    });
}

// A failed load of the lesson costs a retry, never the study: the study stays started, and a
// quiet time counts from the next good load.
void StudySession::createLoadRetry()
{
    m_loadRetry = new LoadRetry(m_studyPage, this);
    m_signIn->setLoadRetry(m_loadRetry);
    m_loadRetry->setWatchedFrame(lessonFramePath(portalWordsFromSettings(m_settings).lessonFrame));
    connect(m_loadRetry, &LoadRetry::waiting, this, &StudySession::portalUnreachable);
    connect(m_loadRetry, &LoadRetry::recovered, this, [this] {
        m_stuckWatch->restartQuietPeriod();
        emit portalReachable();
    });
    connect(m_loadRetry, &LoadRetry::outageLasted, this, [this](const LoadFailure& failure) {
        const auto lasted =
            std::chrono::duration_cast<std::chrono::minutes>(m_loadRetry->timing().outageBound);
        emit portalOutage(failure, int(lasted.count()), state() == State::Running);
    });
    connect(m_loadRetry, &LoadRetry::outageEnded, this,
            [this] { emit portalBack(state() == State::Running); });
}

// Held while the study runs, through sign-ins again, failed loads and the plan's next lessons;
// let go while it is paused and once the no-progress notice asks for a person, until the study
// goes on. A computer that cannot be kept awake is told once; the study goes on.
void StudySession::createSleepInhibitor()
{
    m_sleepInhibitor = new SleepInhibitor(this);
    connect(m_sleepInhibitor, &SleepInhibitor::heldChanged, this,
            &StudySession::sleepHeldOffChanged);
    connect(m_sleepInhibitor, &SleepInhibitor::unavailable, this, [this](const QString& reason) {
        emit passingNotice(
            QStringLiteral("无法阻止电脑休眠（%1），连续学习照常进行。").arg(reason));
    });
    connect(m_sleepInhibitor, &SleepInhibitor::releaseFailed, this, [this](const QString& reason) {
        emit passingNotice(QStringLiteral("未能解除对休眠的阻止：%1").arg(reason));
    });
    const auto goesOn = [this] {
        m_quietNoticed = false;
        holdOffSleepWhileStudying();
    };
    connect(m_study, &ContinuousStudy::stateChanged, this, goesOn);
    connect(m_study, &ContinuousStudy::advanced, this, goesOn);
    connect(m_study, &ContinuousStudy::mediaProgressed, this, goesOn);
}

void StudySession::holdOffSleepWhileStudying()
{
    m_sleepInhibitor->setHeld(m_settings.keepAwake() && state() == State::Running &&
                              !m_quietNoticed);
}

// The lesson's frame, counted from 1; none when the lesson is the page itself.
std::optional<BrowserPage::FramePath> StudySession::lessonFramePath(int frame)
{
    if (frame == 0)
        return std::nullopt;
    return BrowserPage::FramePath{frame - 1};
}

void StudySession::setLoadRetryTiming(const LoadRetry::Timing& timing)
{
    m_loadRetry->setTiming(timing);
}

void StudySession::setSignInTimeBound(std::chrono::milliseconds bound)
{
    m_signIn->setTimeBound(bound);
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
    m_studyPage->setOriginReadFromTop(portalOrigin(settings));
    m_study->setIntervalMs(settings.watchIntervalMs());
    m_signIn->setLoginUrl(settings.portalLoginUrl());
    const PortalWords words = portalWordsFromSettings(settings);
    m_signIn->setWords(words);
    m_study->setWords(words);
    m_study->setAdvancesAfterMedia(settings.advancesAfterMedia());
    m_signIn->setNeedsVerificationCode(settings.needsVerificationCode());
    m_stuckWatch->setQuietMinutes(settings.stuckNoticeMinutes());
    m_signOutWatch->setSignInLimit(settings.signInAgainLimit());
    m_loadRetry->setWatchedFrame(lessonFramePath(words.lessonFrame));
    holdOffSleepWhileStudying();
}

StudySession::State StudySession::state() const
{
    return m_study->state();
}

bool StudySession::isSigningIn() const
{
    return m_signIn->isRunning();
}

bool StudySession::canResumeLastLesson() const
{
    return m_signedIn && m_lastLesson->exists();
}

QList<StudyPlan::Lesson> StudySession::planLessons() const
{
    return m_plan->lessons();
}

QString StudySession::planDamage() const
{
    return m_plan->damage();
}

QString StudySession::planFilePath() const
{
    return m_plan->filePath();
}

QList<StudyRecord::Entry> StudySession::recordEntries() const
{
    return m_record->entries();
}

QCoro::Task<std::optional<LoginForm::Entries>> StudySession::rememberedEntries()
{
    return m_signIn->rememberedEntries();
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

// Once signed in, the last lesson is offered, or taken up by itself when the settings say so.
void StudySession::markSignedIn()
{
    setSignedIn(true);
    takeUpLastLessonIfSet();
}

// Only while nothing is studied yet, and no sign-in runs: one under way fills the study view's
// page until the portal greets the user, and a lesson opened over it would keep the greeting from
// being seen. It is taken up as the sign-in ends.
void StudySession::takeUpLastLessonIfSet()
{
    if (m_settings.resumeLastLesson() && m_lastLesson->exists() && state() == State::NotStarted &&
        !m_signIn->isRunning())
        resumeLastLesson();
}

// The offers follow the signed-in state, and are told again at each sign-in.
void StudySession::setSignedIn(bool signedIn)
{
    const bool changed = signedIn != m_signedIn;
    m_signedIn = signedIn;
    if (changed)
        emit signedInChanged(signedIn);
    emit offersChanged();
}

bool StudySession::canStartPlan() const
{
    return m_signedIn && m_planRun->canStart();
}

QString StudySession::addShownLessonToPlan()
{
    if (m_signIn->isLoginPage(m_studyPage->url()))
        return QStringLiteral("登录页面不是课程，不能加入学习计划。");
    return m_plan->add(m_studyPage->title(), m_studyPage->url());
}

void StudySession::movePlanLesson(int from, int to)
{
    m_plan->move(from, to);
}

void StudySession::removePlanLesson(int index)
{
    m_plan->remove(index);
}

void StudySession::startPlanAfresh()
{
    m_plan->startAfresh();
}

void StudySession::startPlan()
{
    if (canStartPlan())
        m_planRun->start();
}

QString StudySession::clearRecord()
{
    return m_record->clear();
}

// The plan's lesson is over when the study has had nothing to click in it for the quiet time, at
// a good load of a lesson it could read; anywhere else, the user is told as before. A lesson whose
// video cannot play is not over: the user is told why. While a load is tried again, or the program
// signs in again, the quiet time counts anew: an outage and a failed sign-in are told by
// themselves.
void StudySession::onQuiet()
{
    if (!m_loadRetry->isGood() || m_signIn->isRunning())
        m_stuckWatch->restartQuietPeriod();
    else if (m_study->mediaFails())
        noticeNoProgress(StuckCause::MediaCannotPlay);
    else if (m_planRun->isStudying(m_studyPage->url()) && m_study->readsLesson())
        m_planRun->finishLesson();
    else
        noticeNoProgress(StuckCause::NothingToClick);
}

// A person must act: the computer may sleep until the study goes on.
void StudySession::noticeNoProgress(StuckCause cause)
{
    m_quietNoticed = true;
    holdOffSleepWhileStudying();
    emit stuck(m_stuckWatch->quietMinutes(), cause);
}

// The plan's lesson is kept as the last one at once: a sign-out before its first click goes back
// to it, not to the lesson before. Its quiet time begins now, not at the last click elsewhere.
void StudySession::studyPlanLesson(const StudyPlan::Lesson& lesson)
{
    m_lastLesson->remember(lesson.address);
    recordPlanLesson(StudyRecord::Kind::PlanLessonOpened, lesson);
    m_stuckWatch->restartQuietPeriod();
    studyLesson(lesson.address);
}

void StudySession::recordPlanLesson(StudyRecord::Kind kind, const StudyPlan::Lesson& lesson)
{
    m_record->appendNow(
        kind, {lesson.title, QString(), lesson.address.toString(QUrl::RemoveUserInfo)}, {});
}

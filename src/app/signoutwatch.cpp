/*
 * Remembers the lesson address at each chapter advance or answered prompt, and when a login page
 * completes during study, signs in and loads that address again. A flag keeps login pages met
 * during the sign-in from starting another, and a list of past start times limits how often it
 * happens. Both ways of failing end in giveUp().
 */
#include "signoutwatch.h"

#include "browser/browserview.h"
#include "portal/loginform.h"
#include "signin/signin.h"
#include "study/continuousstudy.h"

SignOutWatch::SignOutWatch(BrowserView* studyView, ContinuousStudy* study, SignIn* signIn,
                           int signInLimit, QObject* parent)
    : QObject(parent), m_studyView(studyView), m_study(study), m_signIn(signIn),
      m_signInLimit(signInLimit)
{
    connect(studyView, &BrowserView::documentComplete, this, &SignOutWatch::onDocumentComplete);
    connect(study, &ContinuousStudy::chapterAdvanced, this, &SignOutWatch::rememberLesson);
    connect(study, &ContinuousStudy::promptAnswered, this, &SignOutWatch::rememberLesson);
}

bool SignOutWatch::isLoginPage(const QUrl& url) const
{
    const QUrl loginUrl = m_signIn->loginUrl();
    return LoginForm::isSameOrigin(url, loginUrl) && url.path() == loginUrl.path();
}

// A click may be reported when the login page is already up; that address is skipped so that it
// never becomes the lesson to return to.
void SignOutWatch::rememberLesson()
{
    const QUrl shown = m_studyView->url();
    if (isLoginPage(shown) || shown == m_lessonUrl)
        return;
    m_lessonUrl = shown;
    emit lessonChanged(shown);
}

void SignOutWatch::onDocumentComplete(const QUrl& url)
{
    // Only a lesson that was being studied is gone back to: before the first click the study view
    // may show the login page because nobody has signed in yet.
    if (m_study->state() == ContinuousStudy::State::Running && !m_signingIn &&
        m_lessonUrl.isValid() && isLoginPage(url))
        signInAgain();
}

QCoro::Task<> SignOutWatch::signInAgain()
{
    if (!mayStillSignIn()) {
        giveUp(QStringLiteral("门户网站已将您登出，%1 分钟内已自动重新登录 %2 次：连续学习已暂停，"
                              "请登录后继续学习。")
                   .arg(limitWindow.count())
                   .arg(m_signIns.size()));
        co_return;
    }
    m_signingIn = true;
    // Counted before the outcome is known, so failed sign-ins use up the limit too.
    m_signIns.push_back(Clock::now());
    const bool greeted = co_await m_signIn->signInAgain(submitsPerSignIn);
    m_signingIn = false;
    if (!greeted) {
        giveUp(QStringLiteral("门户网站已将您登出，自动重新登录没有成功：连续学习已暂停，"
                              "请检查用户名和密码后重新登录。"));
        co_return;
    }
    m_studyView->load(m_lessonUrl);
    emit signedInAgain();
}

// The times are in ascending order, so dropping from the front is enough. With a limit of 3 and
// sign-ins at minutes 0, 10 and 20, minute 25 is refused; at minute 31 the first has expired and 2
// < 3 allows another.
bool SignOutWatch::mayStillSignIn()
{
    const Clock::time_point windowStart = Clock::now() - limitWindow;
    while (!m_signIns.empty() && m_signIns.front() < windowStart)
        m_signIns.pop_front();
    return int(m_signIns.size()) < m_signInLimit;
}

void SignOutWatch::giveUp(const QString& notice)
{
    m_study->pause();
    emit gaveUp(notice);
}

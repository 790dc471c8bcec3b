#include "signoutwatch.h"

#include "browser/browserpage.h"
#include "browser/frameelement.h"
#include "browser/webaddress.h"
#include "lastlesson.h"
#include "signin/signin.h"
#include "study/continuousstudy.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <algorithm>

namespace
{

// A load that the user or the program left for another says nothing about the portal.
constexpr int abortedLoad = -3;

SignInGivenBack because(SignInGivenBack::Reason reason)
{
    SignInGivenBack why;
    why.reason = reason;
    return why;
}

bool isRefusal(const QWebEngineLoadingInfo& loading)
{
    return loading.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
           (loading.errorCode() == 401 || loading.errorCode() == 403);
}

} // namespace

SignOutWatch::SignOutWatch(BrowserPage* studyPage, ContinuousStudy* study, SignIn* signIn,
                           const LastLesson* lastLesson, int signInLimit, QObject* parent)
    : QObject(parent), m_studyPage(studyPage), m_study(study), m_signIn(signIn),
      m_lastLesson(lastLesson), m_signInLimit(signInLimit)
{
    connect(studyPage, &BrowserPage::documentComplete, this, &SignOutWatch::onDocumentComplete);
    connect(studyPage, &QWebEnginePage::loadingChanged, this, &SignOutWatch::onLoadingChanged);
    connect(study, &ContinuousStudy::advanced, this, [this] { m_studied = true; });
}

void SignOutWatch::onDocumentComplete(const QUrl& url, bool isTopDocument,
                                      const QStringList& framedIn, const QUrl& referrer,
                                      const QList<int>& framePath)
{
    if (!isWatching() || !m_signIn->isLoginPage(url))
        return;
    if (isTopDocument)
        signInAgain();
    else if (isSentByTheLesson(framedIn, referrer))
        signInIfTheLessonsFrame(framePath);
}

// A portal may answer a signed-out visitor with 401 or 403 instead of its login page, and a login
// page that the lesson was sent to may fail to load: both are a sign-out, whose sign-in waits for
// the portal to answer again, not an outage alone.
void SignOutWatch::onLoadingChanged(const QWebEngineLoadingInfo& loading)
{
    if (loading.status() != QWebEngineLoadingInfo::LoadFailedStatus ||
        loading.errorCode() == abortedLoad || !isWatching())
        return;
    // The engine is not asked to navigate from within its own signal.
    if (isRefusal(loading) || m_signIn->isLoginPage(loading.url())) {
        QTimer::singleShot(0, this, [this] {
            if (isWatching())
                signInAgain();
        });
    }
}

bool SignOutWatch::isWatching() const
{
    return m_study->state() == ContinuousStudy::State::Running && !m_signingIn && m_studied &&
           m_lastLesson->exists();
}

// A login page in a frame of someone else's (an advertisement, a video player) proves nothing
// about the user's sign-in; only the top document, or a frame that the lesson's own pages put in
// and sent to the login page, does. Every document around the frame must be of the lesson's
// origin, and the navigation that brought the login page must have come from one too: the engine
// names that document as the referrer, after the portal's redirects as well. A frame of another
// origin that sends itself there names its own origin instead, and one that hides its referrer
// names none; neither counts. (A lesson that hides its own referrers thus signs in again only
// once its top document shows the login page.)
bool SignOutWatch::isSentByTheLesson(const QStringList& framedIn, const QUrl& referrer) const
{
    const QString lessonOrigin = WebAddress::originOf(m_studyPage->url());
    return !framedIn.isEmpty() &&
           std::all_of(framedIn.cbegin(), framedIn.cend(),
                       [&](const QString& origin) { return origin == lessonOrigin; }) &&
           WebAddress::isSameOrigin(referrer, m_studyPage->url());
}

// A frame the lesson points at another site can still be sent on to the login page by that
// site's answer, with the lesson as the referrer: the address the lesson gave the frame's element
// must be the lesson's own or the login page's.
QCoro::Task<> SignOutWatch::signInIfTheLessonsFrame(QList<int> framePath)
{
    const QUrl given = co_await FrameElement::address(m_studyPage, framePath);
    if ((WebAddress::isSameOrigin(given, m_studyPage->url()) ||
         WebAddress::isSameOrigin(given, m_signIn->loginUrl())) &&
        isWatching())
        signInAgain();
}

QCoro::Task<> SignOutWatch::signInAgain()
{
    using Reason = SignInGivenBack::Reason;
    // Only the user can read the code off the login page.
    if (m_signIn->needsVerificationCode()) {
        giveUp(because(Reason::NeedsVerificationCode));
        co_return;
    }
    if (!mayStillSignIn()) {
        SignInGivenBack why = because(Reason::TooManySignIns);
        why.minutes = int(limitWindow.count());
        why.signIns = int(m_signIns.size());
        giveUp(why);
        co_return;
    }
    m_signingIn = true;
    m_signIns.push_back(Clock::now());
    const SignIn::Outcome outcome = co_await m_signIn->signInAgain(submitsPerSignIn);
    m_signingIn = false;
    if (outcome != SignIn::Outcome::Greeted) {
        giveUp(givenBackFor(outcome));
        co_return;
    }
    m_studyPage->load(m_lastLesson->url());
    emit signedInAgain();
}

SignInGivenBack SignOutWatch::givenBackFor(SignIn::Outcome outcome) const
{
    using Reason = SignInGivenBack::Reason;
    switch (outcome) {
    case SignIn::Outcome::OriginMoved: {
        SignInGivenBack why = because(Reason::SignInRefused);
        why.message = m_signIn->originMovedNotice();
        return why;
    }
    case SignIn::Outcome::NoEntries:
        return because(Reason::NoEntries);
    case SignIn::Outcome::TimedOut: {
        SignInGivenBack why = because(Reason::TimedOut);
        why.seconds =
            int(std::chrono::duration_cast<std::chrono::seconds>(m_signIn->timeBound()).count());
        return why;
    }
    case SignIn::Outcome::Stopped:
        return because(Reason::Stopped);
    case SignIn::Outcome::Greeted:
    case SignIn::Outcome::NotGreeted:
        break;
    }
    return because(Reason::NotGreeted);
}

bool SignOutWatch::mayStillSignIn()
{
    const Clock::time_point windowStart = Clock::now() - limitWindow;
    while (!m_signIns.empty() && m_signIns.front() < windowStart)
        m_signIns.pop_front();
    return int(m_signIns.size()) < m_signInLimit;
}

void SignOutWatch::giveUp(const SignInGivenBack& why)
{
    m_study->pause();
    emit gaveUp(why);
}

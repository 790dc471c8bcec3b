#include "portalcheck.h"

#include "browser/browserpage.h"
#include "browser/polling.h"
#include "browser/webaddress.h"
#include "portal/loadfailurewords.h"
#include "portal/loginform.h"
#include "portalreportwriter.h"

#include <QWebEngineLoadingInfo>
#include <type_traits>

namespace
{

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds pollInterval = 200ms;

QString loadError(const QWebEngineLoadingInfo& info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return LoadFailureWords::of(LoadFailure::of(info));
    return QStringLiteral("没有载入（%1）").arg(info.errorString());
}

// A page's frames may finish after the page: an answer that says the page has not settled, or no
// answer, is asked for again until `bound` has passed.
template <typename Ask>
std::invoke_result_t<Ask> untilSettled(Ask ask, std::chrono::milliseconds bound, QObject* context)
{
    Polling polling(bound, pollInterval, context);
    for (;;) {
        auto answer = co_await ask();
        if ((answer && answer->settled) || !co_await polling.next())
            co_return answer;
    }
}

} // namespace

PortalCheck::PortalCheck(QWebEngineProfile* profile, const PortalSettings& settings,
                         const PortalWords& words, const QUrl& lessonUrl, QObject* parent)
    : QObject(parent), m_profile(profile), m_settings(settings), m_words(words),
      m_lessonUrl(lessonUrl)
{
}

void PortalCheck::start()
{
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle, so
    // the caller learns of the end only through finished().
    run();
}

QCoro::Task<> PortalCheck::run()
{
    PortalFacts facts;
    co_await visitHomePage(facts);
    co_await visitLoginPage(facts);
    co_await visitLesson(facts);
    delete m_page;
    m_page = nullptr;
    emit finished(PortalReportWriter(m_words, m_settings.needsVerificationCode()).report(facts));
}

// A visitor who is not signed in is sent to the login page, which is not read as the home page.
QCoro::Task<> PortalCheck::visitHomePage(PortalFacts& facts)
{
    facts.home = co_await open(m_settings.portalHomeUrl());
    if (!facts.home.hasLoaded() || facts.home.atLoginPage)
        co_return;
    const QUrl login = m_settings.portalLoginUrl();
    const auto ask = [this, login] { return HomePageCheck::ask(m_page, m_words, login); };
    facts.homePage = co_await untilSettled(ask, m_loadBound, this);
    lookWhereShown(facts.home);
}

QCoro::Task<> PortalCheck::visitLoginPage(PortalFacts& facts)
{
    facts.login.address = m_settings.portalLoginUrl();
    facts.loginPageWithheld = m_loginPageWithheld ? m_loginPageWithheld() : QString();
    if (!facts.loginPageWithheld.isEmpty())
        co_return;
    facts.login = co_await open(facts.login.address);
    if (!facts.login.hasLoaded())
        co_return;
    const auto ask = [this] {
        return LoginPageCheck::ask(m_page, m_words, m_settings.needsVerificationCode());
    };
    facts.loginPage = co_await untilSettled(ask, m_loadBound, this);
    lookWhereShown(facts.login);
}

QCoro::Task<> PortalCheck::visitLesson(PortalFacts& facts)
{
    facts.lesson.address = m_lessonUrl;
    if (m_lessonUrl.isEmpty() || LoginForm::isLoginPage(m_lessonUrl, m_settings.portalLoginUrl()))
        co_return;
    facts.lesson = co_await open(m_lessonUrl);
    if (!facts.lesson.hasLoaded() || facts.lesson.atLoginPage)
        co_return;
    const auto ask = [this] {
        return LessonPageCheck::ask(m_page, m_words, m_settings.advancesAfterMedia());
    };
    facts.lessonPage = co_await untilSettled(ask, m_loadBound, this);
    lookWhereShown(facts.lesson);
}

QCoro::Task<PortalFacts::Visit> PortalCheck::open(QUrl url)
{
    PortalFacts::Visit visit;
    visit.address = url;
    visit.opened = true;
    if (!WebAddress::isWebAddress(url)) {
        visit.failure = QStringLiteral("没有网址，或不是 http、https 网址");
        co_return visit;
    }
    delete m_page;
    m_page = new BrowserPage(m_profile, this);
    m_page->setSilent(true, BrowserPage::SilentAnswers::Cancel);
    m_loadEnded = false;
    m_loadError.clear();
    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                switch (info.status()) {
                case QWebEngineLoadingInfo::LoadStartedStatus:
                    break;
                case QWebEngineLoadingInfo::LoadSucceededStatus:
                    m_loadEnded = true;
                    break;
                case QWebEngineLoadingInfo::LoadStoppedStatus:
                case QWebEngineLoadingInfo::LoadFailedStatus:
                    if (!LoadFailure::wasAborted(info))
                        m_loadError = loadError(info);
                    // A load left for another ends with that one.
                    m_loadEnded = !LoadFailure::wasAborted(info) || !m_page->isLoading();
                    break;
                }
            });
    m_page->load(url);
    Polling polling(m_loadBound, pollInterval, this);
    while (!m_loadEnded) {
        if (!co_await polling.next()) {
            visit.failure =
                QStringLiteral("%1 秒内没有载入")
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(m_loadBound).count());
            co_return visit;
        }
    }
    visit.failure = m_loadError;
    lookWhereShown(visit);
    visit.atLoginPage = LoginForm::isLoginPage(visit.shown, m_settings.portalLoginUrl());
    co_return visit;
}

void PortalCheck::lookWhereShown(PortalFacts::Visit& visit) const
{
    visit.shown = m_page->url();
    visit.requested = m_page->requestedUrl();
}

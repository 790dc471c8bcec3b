#include "signin.h"

#include "browser/browserpage.h"
#include "browser/delay.h"
#include "browser/loadretry.h"
#include "browser/polling.h"
#include "browser/webaddress.h"
#include "credentialsworker.h"
#include "portal/greeting.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <utility>

using namespace std::chrono_literals;

namespace
{
// How long a sign-in waits for the login page to load before its passes begin all the same.
constexpr std::chrono::milliseconds loginPageBound = 30s;
constexpr std::chrono::milliseconds loadPollInterval = 100ms;
// How long a submitted verification code waits for the portal's answer, and how often it looks.
constexpr std::chrono::milliseconds codeAnswerBound = 30s;
constexpr std::chrono::milliseconds codeAnswerPollInterval = 250ms;
} // namespace

SignIn::SignIn(BrowserPage* studyPage, QUrl loginUrl, EntriesSource entries,
               CredentialsFile credentialsFile, QObject* parent)
    : QObject(parent), m_studyPage(studyPage), m_loginUrl(std::move(loginUrl)),
      m_entries(std::move(entries)), m_credentialsFile(std::move(credentialsFile)),
      m_originOfUnbound(loginOrigin())
{
    connect(m_studyPage, &BrowserPage::loadEnded, this,
            [this](const BrowserPage::FramePath& framePath, const LoadFailure& failure) {
                if (framePath.isEmpty())
                    m_topLoadFailed = bool(failure);
            });
}

// A sign-in under way fills its passes for the origin it began with.
void SignIn::setLoginUrl(const QUrl& loginUrl)
{
    const QString before = loginOrigin();
    m_loginUrl = loginUrl;
    if (loginOrigin() != before && m_running)
        stop();
}

QString SignIn::loginOrigin() const
{
    return WebAddress::isWebAddress(m_loginUrl) ? WebAddress::originOf(m_loginUrl) : QString();
}

bool SignIn::isLoginPage(const QUrl& url) const
{
    return LoginForm::isLoginPage(url, m_loginUrl);
}

QCoro::Task<> SignIn::start()
{
    return CoroutineRuns::untilSuperseded(signInForTheUser(m_runs.begin()));
}

QCoro::Task<> SignIn::signInForTheUser(CoroutineRuns::Run run)
{
    setRunning(false);
    const LoginForm::Entries entries = m_entries();
    if (entries.userName.isEmpty()) {
        emit refused(QStringLiteral("用户名不能为空！"));
        co_return;
    }
    if (entries.password.isEmpty()) {
        emit refused(QStringLiteral("密码不能为空！"));
        co_return;
    }
    if (m_needsVerificationCode && entries.verificationCode.isEmpty()) {
        emit refused(QStringLiteral("验证码不能为空！"));
        co_return;
    }
    if (refusesRememberedElsewhere(entries))
        co_return;
    co_await run.guard(rememberCredentials(entries));
    setRunning(true);
    // A code was read off the login page the study view shows; opening it again would draw a new
    // one, so a login page that was not shown is opened for the user to read, not submitted.
    const bool loginPageShown =
        co_await run.guard(openLoginPageOnceReachable(run, LoginPageOpening::UnlessShown));
    if (!m_needsVerificationCode) {
        // A wrong password submitted again and again would lock the account.
        const Outcome outcome =
            co_await run.guard(fillUntilGreeted(run, m_entries, noSubmitLimit, Filler::User));
        if (outcome == Outcome::TimedOut) {
            setRunning(false);
            emit timedOut(
                QStringLiteral("门户在 %1 秒内没有问候您，已停止登录：请检查用户名和密码后"
                               "重新登录。")
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(m_timeBound).count()));
            co_return;
        }
    } else if (loginPageShown)
        co_await run.guard(submitOnce(run, entries));
    else
        emit verificationCodeNeeded();
    co_await run.guard(delay(1s, this));
    setRunning(false);
}

QCoro::Task<SignIn::Outcome> SignIn::signInAgain(int maxSubmits)
{
    return CoroutineRuns::untilSuperseded(signInAgainAsTheProgram(m_runs.begin(), maxSubmits),
                                          Outcome::Stopped);
}

QCoro::Task<SignIn::Outcome> SignIn::signInAgainAsTheProgram(CoroutineRuns::Run run, int maxSubmits)
{
    setRunning(true);
    std::optional<Credentials> remembered = m_lastEntries;
    if (!remembered)
        remembered = co_await run.guard(rememberedCredentials());
    const Credentials given = remembered.value_or(Credentials());
    if (given.userName.isEmpty() || given.password.isEmpty()) {
        setRunning(false);
        co_return Outcome::NoEntries;
    }
    if (given.origin != loginOrigin()) {
        setOriginMovedNotice(given.origin);
        setRunning(false);
        co_return Outcome::OriginMoved;
    }
    const LoginForm::Entries entries{given.userName, given.password, {}};
    co_await run.guard(openLoginPageOnceReachable(run, LoginPageOpening::Always));
    // Named, not a temporary: GCC 12 destroys a lambda made inside a co_await's arguments too soon.
    const EntriesSource sameEntries = [entries] { return entries; };
    const Outcome outcome =
        co_await run.guard(fillUntilGreeted(run, sameEntries, maxSubmits, Filler::Program));
    setRunning(false);
    co_return outcome;
}

QCoro::Task<std::optional<LoginForm::Entries>> SignIn::rememberedEntries()
{
    const std::optional<Credentials> remembered = co_await rememberedCredentials();
    if (!remembered)
        co_return std::nullopt;
    LoginForm::Entries entries;
    entries.userName = remembered->userName;
    entries.password = remembered->password;
    co_return entries;
}

// A sign-in started while the file was being read has remembered newer entries than those read.
QCoro::Task<std::optional<Credentials>> SignIn::rememberedCredentials()
{
    const QPointer<SignIn> self(this);
    const int rememberingsBefore = m_rememberings;
    const std::optional<Credentials> read =
        co_await CredentialsWorker::read(m_credentialsFile, m_originOfUnbound, secretStoreBound);
    if (!self)
        co_return read;
    if (m_rememberings != rememberingsBefore)
        co_return m_remembered;
    if (read)
        m_remembered = read;
    co_return read;
}

bool SignIn::refusesRememberedElsewhere(const LoginForm::Entries& entries)
{
    if (entries.passwordTyped || !m_remembered || entries.password != m_remembered->password ||
        m_remembered->origin == loginOrigin())
        return false;
    setOriginMovedNotice(m_remembered->origin);
    emit refused(m_originMovedNotice);
    return true;
}

void SignIn::setOriginMovedNotice(const QString& passwordOrigin)
{
    const auto shown = [](const QString& origin) {
        return origin.isEmpty() ? QStringLiteral("（未注明）") : origin;
    };
    m_originMovedNotice =
        QStringLiteral("登录地址已改为 %1，记住的密码属于 %2：请在登录框中重新输入密码")
            .arg(shown(loginOrigin()), shown(passwordOrigin));
}

void SignIn::stop()
{
    m_runs.supersedeAll();
    setRunning(false);
}

// The secret store that keeps the password's key may wait for the user to unlock it; the sign-in
// waits so long for its write and then goes on with the entries as typed.
QCoro::Task<> SignIn::rememberCredentials(LoginForm::Entries entries)
{
    m_remembered = Credentials{entries.userName, entries.password, loginOrigin()};
    ++m_rememberings;
    const std::optional<WriteResult> written =
        co_await CredentialsWorker::write(m_credentialsFile, entries.userName, entries.password,
                                          m_remembered->origin, secretStoreBound);
    if (written && !written->ok) {
        emit savingFailed(
            QStringLiteral("无法保存登录信息到文件 %1：%2")
                .arg(QDir::toNativeSeparators(m_credentialsFile.path()), written->error));
    }
}

// The study view may show anything a page opened there; the entries are meant for the login
// page alone. A login page still loading is waited for, however it came.
QCoro::Task<bool> SignIn::openLoginPage(CoroutineRuns::Run run, LoginPageOpening opening)
{
    if (!m_loginUrl.isValid())
        co_return false;
    const int loadsBefore = m_studyPage->finishedLoads();
    const bool opens = opening == LoginPageOpening::Always ||
                       !WebAddress::isSameOrigin(m_studyPage->url(), m_loginUrl);
    if (opens)
        m_studyPage->load(m_loginUrl);
    const auto isLoaded = [&] {
        return opens ? m_studyPage->finishedLoads() != loadsBefore : m_studyPage->isLoaded();
    };
    Polling polling(loginPageBound, loadPollInterval, this);
    while (!isLoaded()) {
        if (!co_await run.guard(polling.next()))
            break;
    }
    co_return !opens;
}

// The login page is opened until it has loaded: while its loads fail, they are tried again.
QCoro::Task<bool> SignIn::openLoginPageOnceReachable(CoroutineRuns::Run run,
                                                     LoginPageOpening opening)
{
    for (;;) {
        const bool shown = co_await run.guard(openLoginPage(run, opening));
        if (!co_await run.guard(waitOutFailedLoads(run)))
            co_return shown;
        opening = LoginPageOpening::Always;
    }
}

// Only the top document's load counts: a frame of the login page that fails (a captcha of
// another site) does not keep the sign-in from filling it.
bool SignIn::awaitsRetry() const
{
    return m_loadRetry && m_loadRetry->isRetrying() &&
           (m_topLoadFailed || !m_studyPage->isLoaded());
}

// While the study view's loads fail, the load retry tries the login page again, however long the
// portal is away (it tells of a long outage itself); answers whether there was a wait.
QCoro::Task<bool> SignIn::waitOutFailedLoads(CoroutineRuns::Run run)
{
    if (!awaitsRetry())
        co_return false;
    if (!isLoginPage(m_studyPage->url()))
        m_studyPage->load(m_loginUrl);
    while (awaitsRetry())
        co_await run.guard(delay(loadPollInterval, this));
    co_return true;
}

// Every pass walks the document the study view shows at that moment; a pass that fails ends the
// filling, one that meets another origin writes nothing and waits on. Before the program's own
// first submit, another origin means the login address led elsewhere (a maintenance host), which
// is opened again. A failed load is no answer: the filling waits until the login page is back,
// the pass before counts for nothing, and the time starts anew.
QCoro::Task<SignIn::Outcome> SignIn::fillUntilGreeted(CoroutineRuns::Run run,
                                                      EntriesSource entriesSource, int maxSubmits,
                                                      Filler filler)
{
    QDeadlineTimer deadline(m_timeBound);
    int attempt = 0;
    int answeredSubmits = 0;
    bool toldElsewhere = false;
    for (;;) {
        if (co_await run.guard(waitOutFailedLoads(run)))
            deadline = QDeadlineTimer(m_timeBound);
        const LoginForm::Entries entries = entriesSource();
        const LoginForm::Outcome outcome =
            co_await run.guard(LoginForm::ask(m_studyPage, m_words, entries, m_loginUrl));
        if (outcome == LoginForm::Outcome::Failed)
            co_return Outcome::NotGreeted;
        const bool walked = outcome == LoginForm::Outcome::Walked;
        if (walked) {
            rememberForSigningInAgain(entries);
            emit attempted(++attempt);
        } else if (attempt == 0) {
            if (!std::exchange(toldElsewhere, true))
                emit loginPageElsewhere(WebAddress::originOf(m_studyPage->url()));
            if (filler == Filler::Program)
                m_studyPage->load(m_loginUrl);
        }
        co_await run.guard(delay(2s, this));
        const bool greeted = co_await run.guard(Greeting::ask(m_studyPage, m_words));
        if (greeted) {
            emit this->greeted();
            co_return Outcome::Greeted;
        }
        if (awaitsRetry())
            continue;
        answeredSubmits += walked ? 1 : 0;
        if (maxSubmits != noSubmitLimit && answeredSubmits >= maxSubmits)
            co_return Outcome::NotGreeted;
        if (deadline.hasExpired())
            co_return Outcome::TimedOut;
    }
}

// Each submit spends the code, so there is one, and the portal's answer decides: the greeting ends
// the sign-in, its login page again (or no answer in time) asks the user for the new code.
QCoro::Task<> SignIn::submitOnce(CoroutineRuns::Run run, LoginForm::Entries entries)
{
    const int loadsBefore = m_studyPage->finishedLoads();
    const LoginForm::Outcome outcome =
        co_await run.guard(LoginForm::ask(m_studyPage, m_words, entries, m_loginUrl));
    if (outcome == LoginForm::Outcome::Failed)
        co_return;
    if (outcome == LoginForm::Outcome::Foreign) {
        emit loginPageElsewhere(WebAddress::originOf(m_studyPage->url()));
        co_return;
    }
    rememberForSigningInAgain(entries);
    emit attempted(1);
    Polling polling(codeAnswerBound, codeAnswerPollInterval, this);
    while (co_await run.guard(polling.next())) {
        const bool greeted = co_await run.guard(Greeting::ask(m_studyPage, m_words));
        if (greeted) {
            emit this->greeted();
            co_return;
        }
        if (m_studyPage->finishedLoads() != loadsBefore && m_studyPage->isLoaded() &&
            WebAddress::isSameOrigin(m_studyPage->url(), m_loginUrl))
            break;
    }
    emit verificationCodeNeeded();
}

// Only what may be typed again, a verification code being spent once submitted, and the origin the
// pass gave it to.
void SignIn::rememberForSigningInAgain(LoginForm::Entries entries)
{
    m_lastEntries = Credentials{entries.userName, entries.password, loginOrigin()};
}

void SignIn::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged(running);
}

#pragma once

#include "browser/coroutineruns.h"
#include "credentialsfile.h"
#include "portal/loginform.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class BrowserPage;
class LoadRetry;

// Signs the user in: remembers the entries, then fills and submits the portal's login form in the
// study view every 2 seconds until the portal greets the user, for timeBound() at most. The
// portal being away costs a sign-in nothing: while failed loads of the study view are tried
// again, it waits, and its time counts anew from the next good load. The entries are asked for
// afresh on every pass, and go only to the login page's origin: a study view that shows another
// origin at the start is sent to the login page first, and a pass that meets another origin (the
// greeting, a redirect) writes nothing and goes on waiting. One sign-in runs at a time: starting
// again ends the running one and starts afresh, stop() ends it, and so does a move of the login
// address to another origin.
// A password is remembered for the login origin it was given to, and goes to no other: once the
// login address has moved, the program signs in with it nowhere, and the user's sign-in takes only
// a password typed again. An entry remembered before passwords were bound to an origin belongs to
// the login origin configured as the program starts, and is bound to it at its first read.
// A portal that checks a verification code draws a new one at every load of its login page and
// spends it at every submit: then a sign-in needs the code, fills the login page as it stands and
// submits once, and the program never signs in by itself.
class SignIn : public QObject
{
    Q_OBJECT

public:
    using EntriesSource = std::function<LoginForm::Entries()>;

    SignIn(BrowserPage* studyPage, QUrl loginUrl, EntriesSource entries,
           CredentialsFile credentialsFile = CredentialsFile(), QObject* parent = nullptr);

    QUrl loginUrl() const { return m_loginUrl; }
    void setLoginUrl(const QUrl& loginUrl);
    // The login form's boxes and button, and the greeting, by the portal's words.
    void setWords(const PortalWords& words) { m_words = words; }
    bool needsVerificationCode() const { return m_needsVerificationCode; }
    void setNeedsVerificationCode(bool needs) { m_needsVerificationCode = needs; }
    // Whether `url` is the login page (same origin and path, any query).
    bool isLoginPage(const QUrl& url) const;

    // How long a read or write of the remembered entries may wait for the secret store.
    static constexpr std::chrono::seconds secretStoreBound{25};

    // What the remembered-credentials file holds, read away from the window's thread; nullopt
    // when the secret store did not answer within secretStoreBound.
    QCoro::Task<std::optional<LoginForm::Entries>> rememberedEntries();

    // How long a sign-in, the user's or the program's own, may go without the greeting from the
    // login page's good load on.
    static constexpr std::chrono::seconds signInAgainBound{60};
    std::chrono::milliseconds timeBound() const { return m_timeBound; }
    // Tests make it quicker.
    void setTimeBound(std::chrono::milliseconds bound) { m_timeBound = bound; }
    // What tries failed loads of the study view again; a sign-in waits while it does.
    void setLoadRetry(const LoadRetry* loadRetry) { m_loadRetry = loadRetry; }

    enum class Outcome {
        Greeted,
        NotGreeted, // the submits allowed were made, and the portal did not greet the user
        NoEntries,  // there was no user name or no password to sign in with
        TimedOut,   // timeBound() passed first
        Stopped,    // stop(), or another sign-in, ended it
        // The entries belong to another login origin than the one configured: nothing was sent,
        // and originMovedNotice() says so.
        OriginMoved,
    };

    QCoro::Task<> start();
    // Signs in again after the portal signed the user out, with the entries of this run's last
    // sign-in, else the remembered ones: opens the login page at the top of the study view and
    // submits it at most `maxSubmits` times (portals lock accounts), within timeBound(). A login
    // address that leads to another origin is opened again until the time is up. A submit the
    // portal did not answer, its load failed, is not counted.
    QCoro::Task<Outcome> signInAgain(int maxSubmits);
    void stop();
    bool isRunning() const { return m_running; }
    // Names the origin the login address moved to and the one the password belongs to, and asks
    // for the password: the words of a refused sign-in and of an OriginMoved outcome.
    QString originMovedNotice() const { return m_originMovedNotice; }

signals:
    // The entries were not fit to sign in with; `reason` is meant for the user.
    void refused(const QString& reason);
    // The entries could not be remembered; the sign-in goes on with them all the same.
    void savingFailed(const QString& reason);
    void runningChanged(bool running);
    // The portal greeted the user after a sign-in, the user's or the program's own.
    void greeted();
    // A pass over the login form has been made; `attempt` counts from 1 for each sign-in.
    void attempted(int attempt);
    // The login address led to a page of another origin, which is not filled.
    void loginPageElsewhere(const QString& origin);
    // The user's sign-in went timeBound() without the greeting and was ended; `reason` is meant
    // for the user.
    void timedOut(const QString& reason);
    // A sign-in with a verification code ended without the greeting (the portal showed its login
    // page again, or it was opened only now): the next one needs the code the page shows now.
    void verificationCodeNeeded();

private:
    QString loginOrigin() const;
    // The runs that start() and signInAgain() begin.
    QCoro::Task<> signInForTheUser(CoroutineRuns::Run run);
    QCoro::Task<Outcome> signInAgainAsTheProgram(CoroutineRuns::Run run, int maxSubmits);
    // What the file holds, read away from the window's thread.
    QCoro::Task<std::optional<Credentials>> rememberedCredentials();
    // Whether the entries hold the remembered password shown again rather than typed, and it was
    // remembered for another origin than the login address's; then it says so.
    bool refusesRememberedElsewhere(const LoginForm::Entries& entries);
    void setOriginMovedNotice(const QString& passwordOrigin);
    QCoro::Task<> rememberCredentials(LoginForm::Entries entries);
    enum class LoginPageOpening { UnlessShown, Always };
    // Answers whether the study view showed the login page's origin already.
    QCoro::Task<bool> openLoginPage(CoroutineRuns::Run run, LoginPageOpening opening);
    QCoro::Task<bool> openLoginPageOnceReachable(CoroutineRuns::Run run, LoginPageOpening opening);
    bool awaitsRetry() const;
    QCoro::Task<bool> waitOutFailedLoads(CoroutineRuns::Run run);
    static constexpr int noSubmitLimit = 0;
    enum class Filler { User, Program };
    QCoro::Task<Outcome> fillUntilGreeted(CoroutineRuns::Run run, EntriesSource entriesSource,
                                          int maxSubmits, Filler filler);
    QCoro::Task<> submitOnce(CoroutineRuns::Run run, LoginForm::Entries entries);
    void rememberForSigningInAgain(LoginForm::Entries entries);
    void setRunning(bool running);

    BrowserPage* m_studyPage;
    QUrl m_loginUrl;
    PortalWords m_words;
    EntriesSource m_entries;
    CredentialsFile m_credentialsFile;
    // The login origin configured at the start, which entries that name none belong to.
    QString m_originOfUnbound;
    // What the file holds, as last read or written, and how often the sign-ins wrote it.
    std::optional<Credentials> m_remembered;
    int m_rememberings = 0;
    // The entries of this run's last pass, with the origin they were given to.
    std::optional<Credentials> m_lastEntries;
    QString m_originMovedNotice;
    std::chrono::milliseconds m_timeBound = signInAgainBound;
    const LoadRetry* m_loadRetry = nullptr;
    bool m_topLoadFailed = false;
    CoroutineRuns m_runs;
    bool m_running = false;
    bool m_needsVerificationCode = false;
};

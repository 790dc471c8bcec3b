#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/webaddress.h"
#include "portalfixture.h"
#include "settings/accountfolders.h"
#include "signin/credentialsfile.h"
#include "signin/secretstore.h"
#include "signin/signin.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QWebEngineProfile>
#include <qcoro/qcorotask.h>

using namespace fixture;

namespace
{

// A secret store that holds every lookup until the test lets it answer (that it holds no key), so
// that nothing read through it can arrive before then.
class HeldSecretStore : public SecretStore
{
public:
    Lookup lookup() const override
    {
        m_answer.acquire();
        m_answer.release();
        return {};
    }
    bool store(const QByteArray&) const override { return false; }
    void release() { m_answer.release(); }

private:
    mutable QSemaphore m_answer;
};

// Lets the held store answer however the test ends, or the worker waiting on it would keep the
// test program from ending.
class ReleasedAtEnd
{
public:
    explicit ReleasedAtEnd(HeldSecretStore& store) : m_store(store) {}
    ~ReleasedAtEnd() { m_store.release(); }

private:
    HeldSecretStore& m_store;
};

} // namespace

// The sign-in panel against the stand-in portal's login page.
class TestSignIn : public QObject
{
    Q_OBJECT

    struct Panel {
        QLineEdit* userName;
        QLineEdit* password;
        QPushButton* command3;
    };
    static Panel panel(PortalFixture& f)
    {
        return {f.control<QLineEdit>(ObjectNames::userNameEdit),
                f.control<QLineEdit>(ObjectNames::passwordEdit),
                f.control<QPushButton>(ObjectNames::signInButton)};
    }
    static void openLogin(PortalFixture& f, const QString& page = "/gxlogin.html")
    {
        QVERIFY(load(f.studyView(), f.portal().loginUrl(page)));
    }
    static QList<demo::RecordedRequest> posts(PortalFixture& f)
    {
        QList<demo::RecordedRequest> found;
        for (const auto& r : f.portal().requests()) {
            if (r.host == "login" && r.path == "/login")
                found << r;
        }
        return found;
    }

private slots:
    void cleanup() { QFile::remove(CredentialsFile::defaultPath()); }

    // A stop while the remembered entries are still being read ends the sign-in there: the study
    // view is not sent to the login page afterwards.
    void stopWhileReadingTheEntriesOpensNothing()
    {
        QVERIFY(CredentialsFile().write("student", "ombrix-demo", "http://127.0.0.2:9").ok);
        const auto store = std::make_shared<HeldSecretStore>();
        const ReleasedAtEnd released(*store);
        QWebEngineProfile profile;
        BrowserPage page(&profile);
        SignIn signIn(
            &page, QUrl("http://127.0.0.2:9/gxlogin.html"), [] { return LoginForm::Entries(); },
            CredentialsFile(CredentialsFile::defaultPath(),
                            KeyStore(store, AccountFolders().keyFilePath())));
        QCoro::Task<SignIn::Outcome> signingIn = signIn.signInAgain(2);
        QVERIFY(signIn.isRunning());
        signIn.stop();
        store->release();
        QCOMPARE(QCoro::waitFor(std::move(signingIn)), SignIn::Outcome::Stopped);
        QVERIFY(page.url().isEmpty());
        QCOMPARE(page.finishedLoads(), 0);
    }

    // The program's own sign-in ends: without entries at once, and within its bound when the login
    // address leads nowhere; meanwhile the address is opened again, never filled.
    void signingInAgainEnds()
    {
        QWebEngineProfile profile;
        BrowserPage page(&profile);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl nowhere(
            QStringLiteral("http://127.0.0.1:%1/gxlogin.html").arg(closed.serverPort()));
        closed.close(); // the port now refuses connections
        SignIn signIn(&page, nowhere, [] { return LoginForm::Entries(); });
        QCOMPARE(QCoro::waitFor(signIn.signInAgain(2)), SignIn::Outcome::NoEntries);
        QVERIFY(!signIn.isRunning());

        QVERIFY(
            CredentialsFile().write("student", "ombrix-demo", WebAddress::originOf(nowhere)).ok);
        QElapsedTimer clock;
        clock.start();
        const int loadsBefore = page.finishedLoads();
        QCOMPARE(QCoro::waitFor(signIn.signInAgain(2)), SignIn::Outcome::TimedOut);
        QVERIFY(clock.elapsed() >= 55000);
        QVERIFY(clock.elapsed() < 100000);
        QVERIFY(page.finishedLoads() > loadsBefore + 2);
        QVERIFY(!signIn.isRunning());
    }

    void emptyEntriesAreRefused_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "用户名不能为空！";
        QTest::newRow("user name empty") << ""
                                         << "secret"
                                         << "用户名不能为空！";
        QTest::newRow("password empty") << "student"
                                        << ""
                                        << "密码不能为空！";
    }

    void emptyEntriesAreRefused()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QVERIFY(CredentialsFile().write("earlier", "earlier-secret", "http://earlier.example").ok);
        const QByteArray before = testfiles::contentOf(CredentialsFile::defaultPath());

        PortalFixture f;
        openLogin(f);
        Panel p = panel(f);
        p.userName->setText(userName);
        p.password->setText(password);
        QCOMPARE(pressAndReadMessage(p.command3),
                 (QStringList{message, QStringLiteral("ombrix学习型浏览器")}));
        QVERIFY(f.homeView()->isHidden());
        QCOMPARE(testfiles::contentOf(CredentialsFile::defaultPath()), before);
        QVERIFY(posts(f).isEmpty());
    }

    // Remembered entries fill the panel; one press signs in, greys out the button and protects
    // a password that was remembered in clear.
    void signInEndToEnd()
    {
        QFile file(CredentialsFile::defaultPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("student\r\nombrix-demo\r\n");
        file.close();

        PortalFixture f;
        Panel p = panel(f);
        QTRY_COMPARE_WITH_TIMEOUT(p.userName->text(), QStringLiteral("student"), waitTimeoutMs);
        QCOMPARE(p.password->text(), QStringLiteral("ombrix-demo"));
        QCOMPARE(p.password->displayText(), QStringLiteral("***********"));
        QTRY_VERIFY_WITH_TIMEOUT(f.studyView()->isLoaded(), waitTimeoutMs);

        p.command3->click();
        QVERIFY(f.homeView()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!p.command3->isEnabled(), waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.session().isSigningIn(), waitTimeoutMs);
        QVERIFY(f.studyView()->url().path() == "/welcome.html");

        const auto posted = posts(f);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted[0].form.value("u"), QStringLiteral("student"));
        QCOMPARE(posted[0].form.value("p"), QStringLiteral("ombrix-demo"));
        QCOMPARE(posted[0].form.value("randomCode"), QString());
        // Decoys: a name-only user field, an id-only code field, a button that is no input.
        QCOMPARE(posted[0].form.value("UserName"), QString());
        QCOMPARE(posted[0].form.value("decoyCode"), QString());
        QVERIFY(!f.requested("main", "/click/login/decoy-button") &&
                !f.requested("login", "/click/login/decoy-button"));

        const QByteArray stored = testfiles::contentOf(CredentialsFile::defaultPath());
        QVERIFY(stored.startsWith("student\r\n"));
        QVERIFY(!stored.contains("ombrix-demo"));
        QCOMPARE(CredentialsFile().read().password, QStringLiteral("ombrix-demo"));
    }

    // Login pages whose boxes have no ids, whose button is a <button>, or that have no <form>,
    // described by CSS selectors and text:…; a box whose selector matches nothing gets nothing.
    void signInByPlaces_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("userNameBox");
        QTest::addColumn<QString>("passwordBox");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("postedPassword");

        QTest::newRow("named boxes, a <button>") << "/gxlogin.html?form=named"
                                                 << "form.login input[name=u]"
                                                 << "input[type=password]"
                                                 << "form.login button:not([type=button])"
                                                 << "ombrix-demo";
        QTest::newRow("text: button, blanks in its text") << "/gxlogin.html?form=named"
                                                          << "[name=u]"
                                                          << "[name=p]"
                                                          << "text:登录"
                                                          << "ombrix-demo";
        QTest::newRow("no <form>") << "/gxlogin.html?form=none"
                                   << "#loginBox [name=u]"
                                   << "#loginBox [type=password]"
                                   << "#loginBox .submit"
                                   << "ombrix-demo";
        QTest::newRow("no <form>, text: of a <div onclick>") << "/gxlogin.html?form=none"
                                                             << "#loginBox [name=u]"
                                                             << "#loginBox [type=password]"
                                                             << "text:登录"
                                                             << "ombrix-demo";
        QTest::newRow("password selector matching nothing") << "/gxlogin.html?form=named"
                                                            << "[name=u]"
                                                            << "#no-such-box"
                                                            << "text:登录"
                                                            << "";
    }

    void signInByPlaces()
    {
        QFETCH(QString, page);
        QFETCH(QString, userNameBox);
        QFETCH(QString, passwordBox);
        QFETCH(QString, button);
        QFETCH(QString, postedPassword);

        PortalFixture f;
        PortalSettings settings = f.settingsStore().settings();
        settings.setValue("portalLoginUrl", f.portal().loginUrl(page));
        settings.setValue("userNameFieldId", userNameBox);
        settings.setValue("passwordFieldId", passwordBox);
        settings.setValue("loginButtonId", button);
        f.applySettings(settings);
        Panel p = panel(f);
        p.userName->setText(QStringLiteral("student"));
        p.password->setText(QStringLiteral("ombrix-demo"));
        QTRY_VERIFY_WITH_TIMEOUT(f.studyView()->isLoaded(), waitTimeoutMs);

        p.command3->click();
        QTRY_VERIFY_WITH_TIMEOUT(!posts(f).isEmpty(), waitTimeoutMs);
        const auto posted = posts(f);
        QCOMPARE(posted[0].form.value("u"), QStringLiteral("student"));
        QCOMPARE(posted[0].form.value("p"), postedPassword);
        QVERIFY(!f.requested("login", "/click/login/decoy-button"));
        if (!postedPassword.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(f.studyView()->url().path() == "/welcome.html", waitTimeoutMs);
    }

    // The remembered entries arrive after start-up, once the secret store has answered; what the
    // user typed meanwhile stays.
    void typingBeforeTheRememberedEntriesArriveWins()
    {
        QVERIFY(CredentialsFile().write("earlier", "earlier-secret", "http://earlier.example").ok);
        const auto store = std::make_shared<HeldSecretStore>();
        const ReleasedAtEnd released(*store);
        PortalFixture f(PortalFixture::quickOptions(), PortalFixture::Profile::OffTheRecord,
                        CredentialsFile(CredentialsFile::defaultPath(),
                                        KeyStore(store, AccountFolders().keyFilePath())));
        Panel p = panel(f);
        QTest::keyClicks(p.password, "typed");
        store->release();
        QTRY_COMPARE_WITH_TIMEOUT(p.userName->text(), QStringLiteral("earlier"), waitTimeoutMs);
        QCOMPARE(p.password->text(), QStringLiteral("typed"));
    }

    // A press right at start-up, while the remembered entries and the login page are still on
    // their way, signs in all the same.
    void signInPressedAtStartUp()
    {
        PortalFixture f;
        Panel p = panel(f);
        p.userName->setText("student");
        p.password->setText("ombrix-demo");
        p.command3->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.studyView()->url().path() == "/welcome.html", waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.session().isSigningIn(), waitTimeoutMs);
        QCOMPARE(posts(f).size(), 1);
    }

    // Entries reach the page's fields exactly as typed, and never run as script.
    void hostileEntriesArriveExactly()
    {
        demo::DemoPortal::Options options = PortalFixture::quickOptions();
        options.userName = QStringLiteral("  a\"b'c\\d</script><b>学员 ");
        options.password = QStringLiteral("p\"); window.pwned=1; (\"\\\u2028</script>密码");
        PortalFixture f(options);
        openLogin(f);
        Panel p = panel(f);
        p.userName->setText(options.userName);
        p.password->setText(options.password);
        p.command3->click();
        QTRY_COMPARE_WITH_TIMEOUT(posts(f).size(), 1, waitTimeoutMs);
        QCOMPARE(posts(f)[0].form.value("u"), options.userName);
        QCOMPARE(posts(f)[0].form.value("p"), options.password);
        QTRY_VERIFY_WITH_TIMEOUT(!f.session().isSigningIn(), waitTimeoutMs);
        QCOMPARE(CredentialsFile().read().userName, options.userName);
    }

    // With the button before the password field the first pass clicks too early; the next
    // pass fills the password first.
    void buttonBeforePasswordTakesTwoPasses()
    {
        PortalFixture f;
        openLogin(f, "/gxlogin.html?order=button-first");
        Panel p = panel(f);
        p.userName->setText("student");
        p.password->setText("ombrix-demo");
        QSignalSpy attempts(&f.session(), &StudySession::signInAttempted);
        p.command3->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("login", "/click/login/incomplete"), waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(posts(f).size(), 1, waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.session().isSigningIn(), waitTimeoutMs);
        QCOMPARE(attempts.count(), 2);
    }

    // A wrong password is retried until the user stops it, or presses again with other entries.
    void neverGreetedSignInCanBeStoppedOrRestarted()
    {
        PortalFixture f;
        openLogin(f);
        Panel p = panel(f);
        auto* stop = f.control<QAction>(ObjectNames::stopSignIn);
        QVERIFY(!stop->isEnabled());
        // The entry is always there, greyed while no sign-in runs: nothing in the bar moves.
        const auto barPlaces = [&f] {
            QList<QRect> places;
            for (QAction* entry : f.window().menuBar()->actions())
                places << f.window().menuBar()->actionGeometry(entry);
            return places;
        };
        const QList<QRect> placesBefore = barPlaces();
        p.userName->setText("student");
        p.password->setText("wrong");
        QSignalSpy attempts(&f.session(), &StudySession::signInAttempted);
        p.command3->click();
        QTRY_VERIFY_WITH_TIMEOUT(posts(f).size() >= 2, waitTimeoutMs);
        QVERIFY(stop->isEnabled());
        QCOMPARE(barPlaces(), placesBefore);

        // Esc stops it: no further pass comes.
        QTest::keyClick(&f.window(), Qt::Key_Escape);
        QVERIFY(!f.session().isSigningIn());
        QVERIFY(!stop->isEnabled());
        const int passes = attempts.count();
        QVERIFY(!attempts.wait(4000));
        QCOMPARE(attempts.count(), passes);

        // Pressing again with the right password signs in; the wrong one is not tried again.
        p.command3->click();
        QTRY_VERIFY_WITH_TIMEOUT(posts(f).size() > passes, waitTimeoutMs);
        p.password->setText("ombrix-demo");
        f.portal().clearRequests();
        p.command3->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p.command3->isEnabled(), waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.session().isSigningIn(), waitTimeoutMs);
        for (const auto& post : posts(f))
            QCOMPARE(post.form.value("p"), QStringLiteral("ombrix-demo"));
    }

    // A login page whose first frame fails to load (a captcha whose site is down), which the
    // study view's load retry counts as a failure, is filled at once all the same: only a failed
    // load of the page itself is waited out.
    void loginPageWithAFailedFrameIsFilled()
    {
        PortalFixture f;
        QSignalSpy unreachable(&f.session(), &StudySession::portalUnreachable);
        openLogin(f, "/gxlogin.html?frame=unreachable");
        QTRY_VERIFY_WITH_TIMEOUT(!unreachable.isEmpty(), waitTimeoutMs);
        QVERIFY(signInThroughThePanel(f));
        QCOMPARE(posts(f).size(), 1);
    }

    // Left alone, a wrong password is submitted only for the sign-in's bound: then the sign-in
    // ends, says why, and 登录 is the user's again.
    void neverGreetedSignInEndsWithinItsBound()
    {
        PortalFixture f;
        f.session().setSignInTimeBound(std::chrono::seconds(6));
        openLogin(f);
        Panel p = panel(f);
        p.userName->setText("student");
        p.password->setText("wrong");
        QSignalSpy attempts(&f.session(), &StudySession::signInAttempted);
        const QStringList message = pressAndReadMessage(p.command3);
        QVERIFY2(message.value(0).contains("6 秒内没有问候"), qPrintable(message.join('\n')));
        QVERIFY(attempts.count() >= 2);
        QVERIFY(!f.session().isSigningIn());
        QVERIFY(!f.control<QAction>(ObjectNames::stopSignIn)->isEnabled());
        QVERIFY(p.command3->isEnabled());
        const int submitted = posts(f).size();
        QVERIFY(!attempts.wait(4000));
        QCOMPARE(posts(f).size(), submitted);
    }
};

OMBRIX_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"

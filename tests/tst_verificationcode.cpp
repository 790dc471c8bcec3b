#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "settings/settingstable.h"
#include "signin/credentialsfile.h"
#include "testenvironment.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>

using namespace fixture;

namespace
{

const QString askForNewCode = QStringLiteral("请输入新的验证码后再按“登录”");

demo::DemoPortal::Options codeOptions(demo::DemoPortal::Options options)
{
    options.loginNeedsCode = true;
    return options;
}

// The window as it starts with the portal's code asked for.
void startWithCodes(PortalFixture& f)
{
    PortalSettings settings = f.settings();
    settings.setValue(SettingsTable::needsVerificationCode, true);
    f.restartWindow(settings);
}

QList<demo::RecordedRequest> posts(PortalFixture& f)
{
    QList<demo::RecordedRequest> found;
    for (const auto& r : f.portal().requests()) {
        if (r.host == "login" && r.path == "/login")
            found << r;
    }
    return found;
}

// The code the login page in the study view shows, once it shows one.
QString shownCode(PortalFixture& f)
{
    QString code;
    waitUntil([&] {
        code = evaluate(f.studyView(),
                        "(document.getElementById('codeImage') || {}).textContent || ''")
                   .toString();
        return f.studyView()->isLoaded() && !code.isEmpty();
    });
    return code;
}

struct Panel {
    QLineEdit* userName;
    QLineEdit* password;
    QLineEdit* code;
    QPushButton* command3;
};

Panel panel(PortalFixture& f)
{
    return {f.control<QLineEdit>(ObjectNames::userNameEdit),
            f.control<QLineEdit>(ObjectNames::passwordEdit),
            f.control<QLineEdit>(ObjectNames::verificationCodeEdit),
            f.control<QPushButton>(ObjectNames::signInButton)};
}

bool greeted(PortalFixture& f)
{
    return waitUntil([&] {
        return f.studyView()->url().path() == QLatin1String("/welcome.html") &&
               !f.session().isSigningIn();
    });
}

} // namespace

// Signing in on a portal whose login page shows a new verification code at every load and spends
// it at every submit.
class TestVerificationCode : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QFile::remove(CredentialsFile::defaultPath()); }

    // The code row is there to type in, named like the other boxes and clear of the button; an
    // empty code is refused after the other entries, and nothing reaches the portal.
    void emptyCodeIsRefused_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("message");
        QTest::newRow("code empty") << "student"
                                    << "验证码不能为空！";
        QTest::newRow("user name first") << ""
                                         << "用户名不能为空！";
    }

    void emptyCodeIsRefused()
    {
        QFETCH(QString, userName);
        QFETCH(QString, message);
        PortalFixture f(codeOptions(PortalFixture::quickOptions()));
        startWithCodes(f);
        Panel p = panel(f);
        auto* label8 = f.control<QLabel>(ObjectNames::verificationCodeLabel);
        QVERIFY(label8->isVisible() && p.code->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(p.code)->text(QAccessible::Name),
                 QStringLiteral("验证码"));
        QVERIFY(!p.code->geometry().intersects(p.command3->geometry()));
        QVERIFY(!label8->geometry().intersects(p.command3->geometry()));
        QVERIFY(!shownCode(f).isEmpty());

        p.userName->setText(userName);
        p.password->setText("ombrix-demo");
        QCOMPARE(pressAndReadMessage(p.command3).value(0), message);
        QVERIFY(posts(f).isEmpty());
        QVERIFY(!QFile::exists(CredentialsFile::defaultPath()));
    }

    // The page the user read the code from is filled as it stands and submitted once.
    void rightCodeSignsInWithOneSubmit()
    {
        PortalFixture f(codeOptions(PortalFixture::quickOptions()));
        startWithCodes(f);
        Panel p = panel(f);
        const QString code = shownCode(f);
        const int loginPagesDrawn = f.requestCount("login", "/gxlogin.html");
        p.userName->setText("student");
        p.password->setText("ombrix-demo");
        p.code->setText(code);
        p.command3->click();
        QVERIFY(greeted(f));
        QCOMPARE(posts(f).size(), 1);
        QCOMPARE(posts(f)[0].form.value("randomCode"), code);
        QCOMPARE(f.requestCount("login", "/gxlogin.html"), loginPagesDrawn);
        // The entries are remembered, the spent code is not.
        QFile remembered(CredentialsFile::defaultPath());
        QVERIFY(remembered.open(QIODevice::ReadOnly));
        const QByteArray bytes = remembered.readAll();
        QVERIFY(bytes.startsWith("student\r\n") && !bytes.contains(code.toUtf8()));
    }

    // A refused code is not submitted again: the user is asked for the new one, and the next
    // press submits that, once.
    void wrongCodeWaitsForTheNextPress()
    {
        PortalFixture f(codeOptions(PortalFixture::quickOptions()));
        startWithCodes(f);
        Panel p = panel(f);
        const QString first = shownCode(f);
        p.userName->setText("student");
        p.password->setText("ombrix-demo");
        p.code->setText("0000"); // no code the portal draws has a 0
        QSignalSpy attempts(&f.session(), &StudySession::signInAttempted);
        p.command3->click();

        QStatusBar* statusBar = f.window().statusBar();
        QTRY_COMPARE_WITH_TIMEOUT(statusBar->currentMessage(), askForNewCode, waitTimeoutMs);
        QCOMPARE(p.code->text(), QString());
        QCOMPARE(f.window().focusWidget(), p.code);
        QTRY_VERIFY_WITH_TIMEOUT(!f.session().isSigningIn(), waitTimeoutMs);
        QCOMPARE(posts(f).size(), 1);
        QCOMPARE(attempts.count(), 1);
        // Well past the 2-second pace of a sign-in without codes: nothing more is sent.
        QVERIFY(!attempts.wait(5000));
        QCOMPARE(posts(f).size(), 1);

        const QString second = shownCode(f);
        QVERIFY(second != first);
        p.code->setText(second);
        p.command3->click();
        QVERIFY(statusBar->currentMessage().isEmpty());
        QVERIFY(greeted(f));
        QCOMPARE(posts(f).size(), 2);
        QCOMPARE(posts(f)[1].form.value("randomCode"), second);
    }

    // Signed out in the middle of a lesson, the program cannot read the code: it submits nothing,
    // pauses the study and says why.
    void automaticSignInGivesUpAtOnce()
    {
        // Remembered by an earlier version: the login address of the start takes it.
        QVERIFY(CredentialsFile().write("student", "ombrix-demo", {}).ok);
        PortalFixture f(codeOptions(PortalFixture::signedLessonsOptions()));
        startWithCodes(f);
        QTRY_VERIFY_WITH_TIMEOUT(f.homeView()->isLoaded(), waitTimeoutMs);
        f.portal().signInMainSessions();
        // The home page shows the portal's sign-in: the sign-in button greys out.
        QTRY_VERIFY_WITH_TIMEOUT(!f.control<QPushButton>(ObjectNames::signInButton)->isEnabled(),
                                 waitTimeoutMs);
        f.quickenWatches();
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=200")));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QSignalSpy gaveUp(&f.session(), &StudySession::signInGivenBack);
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) >= 3, waitTimeoutMs);

        f.portal().signOutEveryone();
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, waitTimeoutMs);
        QCOMPARE(gaveUp.first().first().value<SignInGivenBack>().reason,
                 SignInGivenBack::Reason::NeedsVerificationCode);
        QVERIFY(f.control<QLabel>(ObjectNames::statusText)->text().contains("验证码"));
        QCOMPARE(f.session().state(), StudySession::State::Paused);
        QVERIFY(f.control<QPushButton>(ObjectNames::signInButton)->isEnabled());
        QVERIFY(posts(f).isEmpty());
    }
};

OMBRIX_TEST_MAIN(TestVerificationCode)
#include "tst_verificationcode.moc"

#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/settingsdialog.h"
#include "browser/browserview.h"
#include "browser/webaddress.h"
#include "messageboxanswerer.h"
#include "portalfixture.h"
#include "signin/credentialsfile.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace fixture;

namespace
{

const QString typedForTheOldAddress = QStringLiteral("typed-for-the-old-address");

// Whether anything of `text` reached the foreign host, the look-alike login page's.
bool reachedTheForeignHost(const demo::DemoPortal& portal, const QString& text)
{
    for (const demo::RecordedRequest& r : portal.requests()) {
        if (r.host != QLatin1String("foreign"))
            continue;
        for (const QString& value : r.form.values() + r.query.values()) {
            if (value.contains(text))
                return true;
        }
    }
    return false;
}

QString originMovedNotice(const QUrl& loginAddress, const QUrl& passwordAddress)
{
    return QStringLiteral("登录地址已改为 %1，记住的密码属于 %2：请在登录框中重新输入密码")
        .arg(WebAddress::originOf(loginAddress), WebAddress::originOf(passwordAddress));
}

} // namespace

// The remembered password goes only to the login origin it was given to: a portal description
// that moves the login address elsewhere gets nothing of it, until the user types it there.
class TestLoginOrigin : public QObject
{
    Q_OBJECT

    // Imports a description holding `loginAddress` through the window's settings dialog, agrees
    // and saves: whether the import was taken. `messages` gets what the dialog said.
    static bool importLoginAddress(PortalFixture& f, const QString& loginAddress,
                                   QStringList* messages = nullptr)
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("portal.json");
        const QJsonObject description{{"format", "ombrix-portal-description"},
                                      {"version", 1},
                                      {"settings", QJsonObject{{"portalLoginUrl", loginAddress}}}};
        if (!testfiles::write(path, QJsonDocument(description).toJson()))
            return false;
        f.control<QAction>(ObjectNames::openSettings)->trigger();
        QPointer<SettingsDialog> dialog;
        if (!waitUntil([&] { return (dialog = f.window().findChild<SettingsDialog*>()); }))
            return false;
        MessageBoxAnswerer yes(QMessageBox::Yes);
        const bool imported = dialog->importFrom(path);
        if (messages)
            *messages = yes.texts;
        if (imported)
            dialog->accept();
        else
            dialog->reject();
        return imported && waitUntil([&] { return !dialog; });
    }

    static void studyALesson(PortalFixture& f)
    {
        f.quickenWatches();
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=200")));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) >= 3, waitTimeoutMs);
    }

private slots:
    void cleanup() { QFile::remove(CredentialsFile::defaultPath()); }

    // Signed out after the login address moved to another site: the program fills nothing there
    // and submits nothing; the study pauses, saying why, and the user is told.
    void signingInAgainSendsNothingToAMovedLoginAddress()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QVERIFY(signInThroughThePanel(f));
        studyALesson(f);
        const QUrl lookAlike = f.portal().foreignUrl("/gxlogin.html");
        QVERIFY(importLoginAddress(f, lookAlike.toString()));
        QCOMPARE(f.session().settings().portalLoginUrl(), lookAlike);

        QSignalSpy givenBack(&f.session(), &StudySession::signInGivenBack);
        // The portal signs the user out to its login page, now at the new address.
        f.studyView()->load(lookAlike);
        QTRY_COMPARE_WITH_TIMEOUT(givenBack.count(), 1, waitTimeoutMs);
        const QString notice = originMovedNotice(lookAlike, f.portal().loginUrl("/"));
        QCOMPARE(givenBack.first().first().value<SignInGivenBack>().message, notice);
        QVERIFY2(f.control<QLabel>(ObjectNames::statusText)->text().contains(notice),
                 qPrintable(f.control<QLabel>(ObjectNames::statusText)->text()));
        QCOMPARE(f.session().state(), StudySession::State::Paused);
        settle(f.studyView());
        QVERIFY(!f.requested("foreign", "/login") && !f.requested("foreign", "/report"));
        QVERIFY(!reachedTheForeignHost(f.portal(), f.portal().options().password));
    }

    // 登录 with the password box holding the remembered password, not typed for the new login
    // address, sends nothing there and asks for it; typed there, it goes and is remembered for
    // that address alone.
    void signInTakesOnlyAPasswordTypedForTheMovedAddress_data()
    {
        QTest::addColumn<bool>("typedBefore");
        // A file of an earlier version, which names no origin: the login address configured at
        // the start takes it.
        QTest::newRow("shown from the file") << false;
        QTest::newRow("typed for the old address") << true;
    }

    void signInTakesOnlyAPasswordTypedForTheMovedAddress()
    {
        QFETCH(bool, typedBefore);
        if (!typedBefore)
            QVERIFY(CredentialsFile().write("student", "ombrix-demo", {}).ok);
        PortalFixture f;
        auto* userName = f.control<QLineEdit>(ObjectNames::userNameEdit);
        auto* password = f.control<QLineEdit>(ObjectNames::passwordEdit);
        auto* signIn = f.control<QPushButton>(ObjectNames::signInButton);
        const QUrl oldLogin = f.portal().loginUrl("/gxlogin.html");
        QTRY_VERIFY_WITH_TIMEOUT(f.studyView()->isLoaded(), waitTimeoutMs);
        if (typedBefore) {
            // Typed and sent to the old address, which refuses it: the sign-in goes on, until the
            // address moves.
            QTest::keyClicks(userName, "student");
            QTest::keyClicks(password, typedForTheOldAddress);
            signIn->click();
            QTRY_VERIFY_WITH_TIMEOUT(f.requested("login", "/login") && f.session().isSigningIn(),
                                     waitTimeoutMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(password->text(), QStringLiteral("ombrix-demo"),
                                      waitTimeoutMs);
            QCOMPARE(CredentialsFile().read().origin, WebAddress::originOf(oldLogin));
        }
        const QString remembered = password->text();

        const QUrl lookAlike = f.portal().foreignUrl("/gxlogin.html");
        QVERIFY(importLoginAddress(f, lookAlike.toString()));
        QVERIFY(!f.session().isSigningIn());
        QTRY_VERIFY_WITH_TIMEOUT(f.studyView()->url() == lookAlike && f.studyView()->isLoaded(),
                                 waitTimeoutMs);
        QCOMPARE(pressAndReadMessage(signIn).value(0), originMovedNotice(lookAlike, oldLogin));
        QVERIFY(!f.session().isSigningIn());
        settle(f.studyView());
        QVERIFY(!f.requested("foreign", "/login") && !f.requested("foreign", "/report"));
        QVERIFY(!reachedTheForeignHost(f.portal(), remembered));
        QCOMPARE(CredentialsFile().read().origin, WebAddress::originOf(oldLogin));

        password->clear();
        QTest::keyClicks(password, "typed-for-the-new-address");
        signIn->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            f.requested("foreign", "/login") &&
                reachedTheForeignHost(f.portal(), QStringLiteral("typed-for-the-new-address")),
            waitTimeoutMs);
        const Credentials now = CredentialsFile().read();
        QCOMPARE(now.password, QStringLiteral("typed-for-the-new-address"));
        QCOMPARE(now.origin, WebAddress::originOf(lookAlike));
        QVERIFY(!reachedTheForeignHost(f.portal(), remembered));
    }

    // A login address whose real host hides behind user info, "login host:…@foreign host", is
    // refused with its key: nothing changes, and the program signs in again where it did.
    void loginAddressBehindUserInfoIsRefused()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QVERIFY(signInThroughThePanel(f));
        studyALesson(f);
        const QUrl login = f.portal().loginUrl("/gxlogin.html");
        const QUrl foreign = f.portal().foreignUrl("/gxlogin.html");
        const QString hidden = QStringLiteral("http://%1:%2@%3:%4/gxlogin.html")
                                   .arg(login.host(), QString(70, 'x'), foreign.host())
                                   .arg(foreign.port());
        QStringList messages;
        QVERIFY(!importLoginAddress(f, hidden, &messages));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith("门户描述未能导入") &&
                     messages.first().contains("设置 portalLoginUrl 的值无效") &&
                     messages.first().contains("用户名或密码"),
                 qPrintable(messages.first()));
        QCOMPARE(f.session().settings().portalLoginUrl(), login);

        QSignalSpy signedInAgain(&f.session(), &StudySession::signedInAgain);
        f.portal().signOutEveryone();
        QTRY_COMPARE_WITH_TIMEOUT(signedInAgain.count(), 1, waitTimeoutMs);
        QVERIFY(f.requested("login", "/login"));
        QVERIFY(!f.requested("foreign", "/gxlogin.html") && !f.requested("foreign", "/login"));
    }
};

OMBRIX_TEST_MAIN(TestLoginOrigin)
#include "tst_loginorigin.moc"

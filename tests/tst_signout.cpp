#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "settings/portalsettings.h"
#include "signin/credentialsfile.h"
#include "testenvironment.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <utility>

using namespace fixture;
using namespace std::chrono_literals;

namespace
{

int loginPosts(const demo::DemoPortal& portal)
{
    int posts = 0;
    for (const demo::RecordedRequest& r : portal.requests())
        posts += r.host == "login" && r.path == "/login";
    return posts;
}

} // namespace

// The portal signs the user out in the middle of a lesson: the program signs in again and goes
// back to the lesson, or pauses and says why.
class TestSignOut : public QObject
{
    Q_OBJECT

    static constexpr int chapters = 200;

    static void studyALesson(PortalFixture& f)
    {
        f.quickenWatches();
        const QUrl lesson = f.portal().mainUrl(QStringLiteral("/lesson/?count=%1").arg(chapters));
        QVERIFY(loadLesson(f.studyView(), lesson));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
    }

    static void waitForChapter(PortalFixture& f, int n)
    {
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) >= n, waitTimeoutMs);
    }

private slots:
    void cleanup() { QFile::remove(CredentialsFile::defaultPath()); }

    // Signed in by another start of the program, with nothing remembered: there is nothing to sign
    // in with, and the study pauses at once instead of submitting empty entries.
    void noEntriesPausesAtOnce()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/")));
        f.portal().signInMainSessions();
        studyALesson(f);
        waitForChapter(f, 3);

        f.portal().signOutEveryone();
        QTRY_VERIFY_WITH_TIMEOUT(
            f.control<QLabel>(ObjectNames::statusText)->text().startsWith("没有可用的登录信息"),
            waitTimeoutMs);
        QCOMPARE(f.session().state(), StudySession::State::Paused);
        QCOMPARE(loginPosts(f.portal()), 0);
    }

    // A login page in a frame of someone else's inside the lesson (an advertisement, a player) is
    // no sign-out: nothing is signed in, and the lesson goes on.
    void loginPageInAForeignFrameIsNoSignOut()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QVERIFY(signInThroughThePanel(f));
        studyALesson(f);
        waitForChapter(f, 3);
        // Slow again, so that the chapter holding the frame stays long enough to load it.
        PortalSettings slow = f.settingsStore().settings();
        slow.setWatchIntervalMs(PortalSettings::defaultWatchIntervalMs);
        f.applySettings(slow);

        BrowserView* view2 = f.studyView();
        QSignalSpy completes(view2->browserPage(), &BrowserPage::documentComplete);
        const int postsBefore = loginPosts(f.portal());
        const QString login = f.portal().loginUrl("/gxlogin.html").toString();
        // The chapter frame may be between two documents: put the frame in once it has a body.
        const QString putFrame =
            QStringLiteral("(() => { const chapter = window.frames[0].document;"
                           "  if (!chapter.body || chapter.getElementById('ad')) return;"
                           "  const ad = chapter.createElement('iframe');"
                           "  ad.id = 'ad';"
                           "  ad.src = 'data:text/html,<iframe src=\"%1\"></iframe>';"
                           "  chapter.body.appendChild(ad); })()")
                .arg(login);
        const auto loginFrameLoaded = [&] {
            return std::any_of(completes.cbegin(), completes.cend(),
                               [](const QList<QVariant>& report) {
                                   return report[0].toUrl().path() == "/gxlogin.html";
                               });
        };
        QVERIFY(waitUntil([&] {
            evaluate(view2, putFrame);
            return loginFrameLoaded();
        }));
        QVERIFY(!f.session().isSigningIn());
        QCOMPARE(loginPosts(f.portal()), postsBefore);
        const int reached = highestChapterRequested(f.portal());
        waitForChapter(f, reached + 1);
        QCOMPARE(loginPosts(f.portal()), postsBefore);
    }

    // A frame of another site inside the lesson reaches the login page: an advertisement that
    // sends itself there, or a frame the lesson points at another site whose answer sends it
    // there. The frame lies in the lesson, but the login page is not the lesson's doing: nothing
    // is signed in, and the lesson goes on.
    void foreignFrameAtTheLoginPageIsNoSignOut_data()
    {
        QTest::addColumn<QString>("showFrame"); // a script run in the lesson's page
        QTest::newRow("advertisement sends itself")
            << "(() => { const ad = document.querySelector('.ad-frame'); ad.src = ad.src; })()";
        QTest::newRow("other site redirects")
            << "(() => { const frame = document.createElement('iframe');"
               "  frame.src = document.querySelector('.ad-frame').src.replace('/ad.html',"
               "                                                              '/to-login');"
               "  document.body.appendChild(frame); })()";
    }
    void foreignFrameAtTheLoginPageIsNoSignOut()
    {
        QFETCH(QString, showFrame);
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QVERIFY(signInThroughThePanel(f));
        f.quickenWatches();
        BrowserView* study = f.studyView();
        QVERIFY(loadLesson(study, f.portal().mainUrl("/lesson/with-ad?count=200")));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        waitForChapter(f, 3);

        // Now that the study runs, the frame comes to the login page.
        QSignalSpy completes(study->browserPage(), &BrowserPage::documentComplete);
        const int postsBefore = loginPosts(f.portal());
        evaluate(study, showFrame);
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(completes.cbegin(), completes.cend(),
                                             [](const QList<QVariant>& report) {
                                                 return !report[1].toBool() &&
                                                        report[0].toUrl().path() == "/gxlogin.html";
                                             }),
                                 waitTimeoutMs);
        const int reached = highestChapterRequested(f.portal());
        waitForChapter(f, reached + 2);
        QVERIFY(!f.session().isSigningIn());
        QCOMPARE(loginPosts(f.portal()), postsBefore);
        QCOMPARE(f.session().state(), StudySession::State::Running);
    }

    // Signed out mid-chain: a new sign-in, back to the lesson, and the chain goes on from the
    // chapter the portal remembers, not from the first.
    void signedOutMidChainGoesOn()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QVERIFY(signInThroughThePanel(f));
        studyALesson(f);
        QSignalSpy signedInAgain(&f.session(), &StudySession::signedInAgain);
        waitForChapter(f, 4);

        f.portal().signOutEveryone();
        const int reached = highestChapterRequested(f.portal());
        QTRY_COMPARE_WITH_TIMEOUT(signedInAgain.count(), 1, waitTimeoutMs);
        QCOMPARE(loginPosts(f.portal()), 2);
        f.portal().clearRequests();
        waitForChapter(f, reached + 2);
        for (const demo::RecordedRequest& r : f.portal().requests()) {
            if (r.path == "/lesson/chapter")
                QVERIFY2(r.query.value("n").toInt() >= reached - 1, qPrintable(r.query["n"]));
        }
        QVERIFY(f.control<QLabel>(ObjectNames::statusText)->text().contains("已重新登录"));
        QCOMPARE(f.session().state(), StudySession::State::Running);
    }

    // The portal refuses the remembered password after a sign-out: two submits at most, then the
    // study pauses, the sign-in is the user's again, and the user is told once.
    void refusedPasswordPausesTheStudy()
    {
        // Remembered by an earlier version, for no origin in particular: the login address of
        // the start takes it.
        QVERIFY(CredentialsFile().write("student", "wrong", {}).ok);
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QTRY_VERIFY_WITH_TIMEOUT(f.homeView()->isLoaded(), waitTimeoutMs);
        f.portal().signInMainSessions();
        // The home page shows the portal's sign-in: the sign-in button greys out.
        QTRY_VERIFY_WITH_TIMEOUT(!f.control<QPushButton>(ObjectNames::signInButton)->isEnabled(),
                                 waitTimeoutMs);
        studyALesson(f);
        QSignalSpy gaveUp(&f.session(), &StudySession::signInGivenBack);
        waitForChapter(f, 3);

        f.portal().signOutEveryone();
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, waitTimeoutMs);
        QCOMPARE(f.session().state(), StudySession::State::Paused);
        QVERIFY(f.control<QPushButton>(ObjectNames::signInButton)->isEnabled());
        QVERIFY(f.control<QLabel>(ObjectNames::statusText)->text().contains("登出"));
        QCOMPARE(loginPosts(f.portal()), 2);
        // Paused, nothing more happens: no further sign-in, no second notice.
        QSignalSpy clicks(&f.session(), &StudySession::chapterAdvanced);
        QVERIFY(!gaveUp.wait(5 * quickWatchIntervalMs));
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(f.session().state(), StudySession::State::Paused);
        QCOMPARE(loginPosts(f.portal()), 2);
    }

    // The portal signs the user out and is away, as the sign-in opens its login page, for longer
    // than a sign-in may take: the sign-in waits for the login page to come back, and the study
    // goes on, unpaused. The submit made then is the only one that counts.
    void outageRightAfterASignOutGoesOn()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QVERIFY(signInThroughThePanel(f));
        f.session().setLoadRetryTiming(quickRetryTiming());
        f.session().setSignInTimeBound(5s);
        studyALesson(f);
        QSignalSpy signedInAgain(&f.session(), &StudySession::signedInAgain);
        QSignalSpy gaveUp(&f.session(), &StudySession::signInGivenBack);
        waitForChapter(f, 3);

        QObject context;
        bool outageStarted = false;
        QObject::connect(&f.session(), &StudySession::signInRunningChanged, &context,
                         [&](bool running) {
                             if (running && !std::exchange(outageStarted, true))
                                 f.portal().startOutage(15s);
                         });
        f.portal().signOutEveryone();
        QTRY_COMPARE_WITH_TIMEOUT(signedInAgain.count(), 1, 2 * waitTimeoutMs);
        QVERIFY(outageStarted);
        QCOMPARE(gaveUp.count(), 0);
        QCOMPARE(loginPosts(f.portal()), 2);
        waitForChapter(f, highestChapterRequested(f.portal()) + 2);
        QCOMPARE(f.session().state(), StudySession::State::Running);
    }

    // A portal may answer a signed-out visitor with 401 or 403 instead of its login page, or send
    // it to a login page that fails to load: at the top document either is a sign-out, not an
    // outage, and the program signs in again once the login page loads.
    void refusedLessonIsASignOut_data()
    {
        QTest::addColumn<int>("signedOutStatus");
        QTest::addColumn<int>("loginPageFailures");
        QTest::newRow("401") << 401 << 0;
        QTest::newRow("403") << 403 << 0;
        QTest::newRow("login page fails") << 0 << 2;
    }
    void refusedLessonIsASignOut()
    {
        QFETCH(int, signedOutStatus);
        QFETCH(int, loginPageFailures);
        demo::DemoPortal::Options options = PortalFixture::signedLessonsOptions();
        options.signedOutStatus = signedOutStatus;
        PortalFixture f(options);
        QVERIFY(signInThroughThePanel(f));
        f.session().setLoadRetryTiming(quickRetryTiming());
        studyALesson(f);
        QSignalSpy signedInAgain(&f.session(), &StudySession::signedInAgain);
        waitForChapter(f, 3);

        f.portal().signOutEveryone();
        f.portal().failRequests("/gxlogin.html", 503, loginPageFailures);
        // The lesson's page is loaded again, as after a failed load or by the portal's own script.
        f.studyPage()->triggerAction(QWebEnginePage::Reload);
        QTRY_COMPARE_WITH_TIMEOUT(signedInAgain.count(), 1, waitTimeoutMs);
        QCOMPARE(loginPosts(f.portal()), 2);
        waitForChapter(f, highestChapterRequested(f.portal()) + 2);
        QCOMPARE(f.session().state(), StudySession::State::Running);
    }

    // Signed out four times within the half hour: three sign-ins, then a pause.
    void fourSignOutsMakeThreeSignIns()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QVERIFY(signInThroughThePanel(f));
        studyALesson(f);
        QSignalSpy signedInAgain(&f.session(), &StudySession::signedInAgain);
        QSignalSpy gaveUp(&f.session(), &StudySession::signInGivenBack);
        for (int signOut = 1; signOut <= 4; ++signOut) {
            waitForChapter(f, highestChapterRequested(f.portal()) + 2);
            f.portal().signOutEveryone();
            if (signOut < 4)
                QTRY_COMPARE_WITH_TIMEOUT(signedInAgain.count(), signOut, waitTimeoutMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, waitTimeoutMs);
        QCOMPARE(signedInAgain.count(), 3);
        QCOMPARE(loginPosts(f.portal()), 4);
        QCOMPARE(f.session().state(), StudySession::State::Paused);
    }
};

OMBRIX_TEST_MAIN(TestSignOut)
#include "tst_signout.moc"

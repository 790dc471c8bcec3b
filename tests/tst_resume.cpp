#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "session/lastlesson.h"
#include "settings/accountfolders.h"
#include "settings/settingstable.h"
#include "signin/credentialsfile.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace fixture;

// After a restart the program goes back to the lesson it was studying, when asked or by itself.
class TestResume : public QObject
{
    Q_OBJECT

    // Studies a lesson until the portal has served its fourth chapter; answers its address.
    static QUrl studyALesson(PortalFixture& f)
    {
        f.quickenWatches();
        const QUrl lesson = f.portal().mainUrl(QStringLiteral("/lesson/?count=200"));
        if (!loadLesson(f.studyView(), lesson))
            return {};
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        if (!waitUntil([&] { return highestChapterRequested(f.portal()) >= 4; }))
            return {};
        return lesson;
    }

    // Signs in, studies a lesson, and starts the program again with resumeLastLesson set; answers
    // the lesson's address.
    static QUrl studyThenRestartResuming(PortalFixture& f)
    {
        if (!signInThroughThePanel(f))
            return {};
        const QUrl lesson = studyALesson(f);
        PortalSettings settings = f.settings();
        settings.setValue(SettingsTable::resumeLastLesson, true);
        f.restartWindow(settings);
        return lesson;
    }

    // The chain goes on in the lesson from where the portal left it, not from its first chapter.
    static void verifyGoesOnFrom(PortalFixture& f, const QUrl& lesson, int reached)
    {
        QTRY_COMPARE_WITH_TIMEOUT(f.studyView()->url(), lesson, waitTimeoutMs);
        QCOMPARE(f.session().state(), StudySession::State::Running);
        QVERIFY(!f.homeView()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) >= reached + 2, waitTimeoutMs);
        for (const demo::RecordedRequest& r : f.portal().requests()) {
            if (r.path == "/lesson/chapter")
                QVERIFY2(r.query.value("n").toInt() >= reached - 1, qPrintable(r.query["n"]));
        }
    }

private slots:
    // The file is the user's to edit, and what it holds is opened in the study view: only a web
    // address is read back.
    void readsBackOnlyAWebAddress_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QUrl>("lesson");

        QTest::newRow("lesson") << QByteArray("https://portal.example/lesson/?id=7&a=%E4%B8%AD\n")
                                << QUrl("https://portal.example/lesson/?id=7&a=%E4%B8%AD");
        QTest::newRow("script") << QByteArray("javascript:alert(1)\n") << QUrl();
        QTest::newRow("local file") << QByteArray("file:///etc/passwd\n") << QUrl();
        QTest::newRow("empty") << QByteArray() << QUrl();
    }

    void readsBackOnlyAWebAddress()
    {
        QFETCH(QByteArray, file);
        QFETCH(QUrl, lesson);

        QTemporaryDir folder;
        QFile written(LastLesson(folder.path()).filePath());
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(file);
        written.close();
        QCOMPARE(LastLesson(folder.path()).url(), lesson);
    }

    // A click on the same lesson writes nothing; another lesson replaces it, and a page address
    // that is no web address is not kept.
    void remembersEachLessonOnce()
    {
        QTemporaryDir folder;
        const QString stateFolder = folder.filePath("state/ombrix");
        LastLesson last(stateFolder);
        QSignalSpy changed(&last, &LastLesson::changed);
        const QUrl first("http://127.0.0.1:1/lesson/?count=3");
        last.remember(first);
        last.remember(first);
        last.remember(QUrl("about:blank"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(LastLesson(stateFolder).url(), first);
        QCOMPARE(testfiles::permissionsOf(stateFolder), testfiles::privateFolder);

        const QUrl second("http://127.0.0.1:1/lesson/?count=4");
        last.remember(second);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(LastLesson(stateFolder).url(), second);
        QCOMPARE(testfiles::permissionsOf(last.filePath()), testfiles::privateFile);
    }

    // What is kept reads back at the next start: an address longer than the file may be is not
    // kept, and the lesson before it stays the last one.
    void keepsOnlyWhatReadsBack_data()
    {
        QTest::addColumn<qint64>("length"); // of the address with its line end
        QTest::addColumn<bool>("kept");
        QTest::newRow("as long as the file may be") << LastLesson::longestFile << true;
        QTest::newRow("a byte longer") << LastLesson::longestFile + 1 << false;
        QTest::newRow("two megabytes") << qint64(2 * 1024 * 1024) << false;
    }

    void keepsOnlyWhatReadsBack()
    {
        QFETCH(qint64, length);
        QFETCH(bool, kept);
        QTemporaryDir folder;
        LastLesson last(folder.path());
        const QUrl first("http://127.0.0.1:1/lesson/?count=3");
        last.remember(first);
        const QString start = QStringLiteral("http://127.0.0.1:1/lesson/?page=");
        const QUrl longOne(start + QString(length - start.size() - 1, u'a'));

        last.remember(longOne);
        // Compared whole, not shown: the addresses are too long to read.
        QVERIFY(last.url() == (kept ? longOne : first));
        QVERIFY(LastLesson(folder.path()).url() == (kept ? longOne : first));
    }

    void cleanup()
    {
        QFile::remove(LastLesson(AccountFolders().stateFolder()).filePath());
        QFile::remove(CredentialsFile::defaultPath());
    }

    // The lesson of the last click is kept, for the user alone; after a restart the menu bar
    // offers it once the portal has greeted the user, and the study starts only when asked.
    void resumesFromTheMenuAfterARestart()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        QVERIFY(signInThroughThePanel(f));
        const QUrl lesson = studyALesson(f);
        QVERIFY(lesson.isValid());
        const LastLesson kept(AccountFolders().stateFolder());
        QCOMPARE(kept.url(), lesson);

        f.restartWindow(f.settings());
        // Signed out before the new window asks anything of the portal.
        f.portal().signOutEveryone();
        const int reached = highestChapterRequested(f.portal());
        auto* resume = f.control<QAction>(ObjectNames::resumeLastLesson);
        QVERIFY(waitUntil([&] { return f.homeView()->isLoaded(); }));
        settle(f.homeView());
        QVERIFY(!resume->isEnabled());

        QVERIFY(signInThroughThePanel(f));
        QTRY_VERIFY_WITH_TIMEOUT(resume->isEnabled(), waitTimeoutMs);
        QCOMPARE(f.session().state(), StudySession::State::NotStarted);
        f.quickenWatches();
        f.portal().clearRequests();
        resume->trigger();
        verifyGoesOnFrom(f, lesson, reached);
    }

    // With resumeLastLesson set, a restart on a session the portal still knows goes back to the
    // lesson and studies on without being asked.
    void resumesByItselfWhenTheSettingsSaySo()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        const QUrl lesson = studyThenRestartResuming(f);
        QVERIFY(lesson.isValid());
        const int reached = highestChapterRequested(f.portal());
        f.quickenWatches();
        f.portal().clearRequests();
        verifyGoesOnFrom(f, lesson, reached);
    }

    // Taken up by itself after the user's sign-in, the lesson waits for the sign-in to end: opened
    // over it, it kept the greeting from being seen, and the status bar told of a sign-in until
    // that timed out.
    void statusBarLeavesTheSignInWhenTheLessonIsTakenUp()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        const QUrl lesson = studyThenRestartResuming(f);
        QVERIFY(lesson.isValid());
        f.portal().signOutEveryone();
        QVERIFY(waitUntil([&] { return f.homeView()->isLoaded(); }));
        settle(f.homeView());
        const int reached = highestChapterRequested(f.portal());
        f.portal().clearRequests();
        QSignalSpy problems(&f.session(), &StudySession::signInProblem);
        pressSignIn(f);
        f.quickenWatches();
        verifyGoesOnFrom(f, lesson, reached);
        QVERIFY(!f.session().isSigningIn());
        const QString status = f.control<QLabel>(ObjectNames::statusText)->text();
        QVERIFY2(status.startsWith(QStringLiteral("连续学习中")), qPrintable(status));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).value(0).toString()));
    }
};

OMBRIX_TEST_MAIN(TestResume)
#include "tst_resume.moc"

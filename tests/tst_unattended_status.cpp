#include "app/desktopnotifier.h"
#include "app/mainwindow.h"
#include "app/portalsettings.h"
#include "app/statusreport.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "signin/signin.h"
#include "study/continuousstudy.h"
#include "study/stuckwatch.h"
#include "testenvironment.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

namespace
{

using State = ContinuousStudy::State;

// Checks only the shape of a time such as 09:05:30; the value itself is compared with the real
// clock once, at the end of statusReportFollowsWhatRuns.
const QString clockPattern = QStringLiteral("\\d\\d:\\d\\d:\\d\\d");

// The pattern is anchored at both ends, so extra text before or after the expected words fails the
// match.
bool matches(const QString& text, const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Stands in for the desktop's notification service and records each Notify it is sent.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Must not be 0: in the notification protocol a replaces id of 0 means "a new notification",
    // so a returned 0 could not be told from no id at all.
    static constexpr uint firstId = 7;
    // The arguments the test checks; icon, actions and hints are dropped.
    struct Call {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        int expireTimeout;
    };
    // In order of arrival and never cleared, so last() is the latest call delivered so far.
    QList<Call> calls;

public slots:
    // QtDBus picks the slot by its argument types, so the unnamed parameters have to stay even
    // though nothing reads them. A call with replaces id 0 gets firstId back, and any other keeps
    // its own id, as a real replacement would.
    uint Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int expireTimeout)
    {
        calls.append({appName, replacesId, summary, body, expireTimeout});
        return replacesId ? replacesId : firstId;
    }
};

} // namespace

// What the window tells while it studies unattended: the status bar, pausing, the notice when
// the study stops advancing, and muting.
class TestUnattendedStatus : public QObject
{
    Q_OBJECT

    static constexpr int shortIntervalMs = 200;

    // Call this before the study is started, so that its first ticks already come at the short
    // pace.
    static void shortenWatches(ContinuousStudy* study)
    {
        study->nextChapterTimer()->setInterval(shortIntervalMs);
        study->promptTimer()->setInterval(shortIntervalMs);
    }

private slots:
    // The words follow what runs, a running sign-in first; a click ends a stuck notice.
    void statusReportFollowsWhatRuns()
    {
        StatusReport report;
        QSignalSpy changed(&report, &StatusReport::textChanged);
        const QString tally = "已进入下一章节 %1 次，已回答提示 %2 次，最近一次 " + clockPattern;
        // The steps share one report and build on each other, so their order matters. The chapter
        // counted during the sign-in, for example, leaves the sign-in text alone but shows as 2
        // once the sign-in ends. Likewise the stuck text gives way to the pause text and returns
        // on resuming, until an answered prompt clears it.
        const struct {
            std::function<void()> event;
            QString expected; // a pattern
        } steps[] = {
            {[] {}, "就绪"},
            {[&] { report.studyStateChanged(State::Running); },
             "连续学习中：已进入下一章节 0 次，已回答提示 0 次"},
            {[&] { report.chapterAdvanced(); }, "连续学习中：" + tally.arg(1).arg(0)},
            {[&] { report.promptAnswered(); }, "连续学习中：" + tally.arg(1).arg(1)},
            {[&] { report.signInRunningChanged(true); }, "正在登录：第 1 次尝试"},
            {[&] { report.signInAttempted(1); }, "正在登录：第 1 次尝试"},
            {[&] { report.signInAttempted(2); }, "正在登录：第 2 次尝试"},
            {[&] { report.chapterAdvanced(); }, "正在登录：第 2 次尝试"},
            {[&] { report.signInRunningChanged(false); }, "连续学习中：" + tally.arg(2).arg(1)},
            {[&] { report.studyStateChanged(State::Paused); },
             "连续学习已暂停：" + tally.arg(2).arg(1)},
            {[&] { report.studyStateChanged(State::Running); },
             "连续学习中：" + tally.arg(2).arg(1)},
            {[&] { report.studyStuck("没有进展。"); }, "没有进展。（" + tally.arg(2).arg(1) + "）"},
            {[&] { report.studyStateChanged(State::Paused); },
             "连续学习已暂停：" + tally.arg(2).arg(1)},
            {[&] { report.studyStateChanged(State::Running); },
             "没有进展。（" + tally.arg(2).arg(1) + "）"},
            {[&] { report.promptAnswered(); }, "连续学习中：" + tally.arg(2).arg(2)},
        };
        for (const auto& step : steps) {
            step.event();
            QVERIFY2(matches(report.text(), step.expected), qPrintable(report.text()));
            // The first step does nothing and may leave the spy empty. From the first signal on,
            // the last text sent must equal text(), which catches a change of text that was not
            // signalled.
            if (!changed.isEmpty())
                QCOMPARE(changed.last().first().toString(), report.text());
        }
        // The last step leaves a text that ends in the time, with no closing bracket after it. One
        // second of lag is allowed because the clock may tick over between the event and this
        // check.
        QVERIFY(report.text().endsWith(QTime::currentTime().toString("HH:mm:ss")) ||
                report.text().endsWith(QTime::currentTime().addSecs(-1).toString("HH:mm:ss")));
    }

    void quietTimeSetting_data()
    {
        // Rows marked as reported fall back to 10 minutes and leave one problem; a missing key
        // gives the same 10 without a problem. The upper limit of 1440 minutes (24 × 60) is itself
        // accepted.
        QTest::addColumn<QString>("line"); // empty: the key is not in the file
        QTest::addColumn<double>("minutes");
        QTest::addColumn<bool>("reported");

        QTest::newRow("missing") << "" << 10.0 << false;
        QTest::newRow("whole") << "stuckNoticeMinutes=25" << 25.0 << false;
        QTest::newRow("fraction") << "stuckNoticeMinutes=0.05" << 0.05 << false;
        QTest::newRow("a day") << "stuckNoticeMinutes=1440" << 1440.0 << false;
        QTest::newRow("zero") << "stuckNoticeMinutes=0" << 10.0 << true;
        QTest::newRow("negative") << "stuckNoticeMinutes=-5" << 10.0 << true;
        QTest::newRow("over a day") << "stuckNoticeMinutes=1441" << 10.0 << true;
        QTest::newRow("words") << "stuckNoticeMinutes=ten" << 10.0 << true;
        QTest::newRow("decimal comma") << "stuckNoticeMinutes=1,5" << 10.0 << true;
        QTest::newRow("empty") << "stuckNoticeMinutes=" << 10.0 << true;
        // Worth its own row because every ordered comparison with NaN is false, so a test for "too
        // small or too large" alone would let it pass.
        QTest::newRow("not a number") << "stuckNoticeMinutes=nan" << 10.0 << true;
    }

    void quietTimeSetting()
    {
        QFETCH(QString, line);
        QFETCH(double, minutes);
        QFETCH(bool, reported);

        QTemporaryDir folder;
        QFile file(folder.filePath("ombrix.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The "missing" row writes just a blank line here. The address on the first line must
        // still be read correctly whatever the second line holds.
        file.write("portalHomeUrl=https://a.example/\n" + line.toUtf8() + "\n");
        // Closing flushes the buffered text to disk before load() opens the file by name.
        file.close();
        const PortalSettings settings = PortalSettings::load(file.fileName());
        QCOMPARE(settings.stuckNoticeMinutes(), minutes);
        QCOMPARE(settings.problems().size(), reported ? 1 : 0);
        if (reported)
            QVERIFY(settings.problems().first().contains("stuckNoticeMinutes"));
        QCOMPARE(settings.portalHomeUrl(), QUrl("https://a.example/"));
    }

    // The notice reaches a notification service on the bus; a second one replaces the first.
    void desktopNotifierCallsTheNotificationService()
    {
        // A private bus keeps the test independent of the desktop session. With --nofork the
        // daemon stays this process's own child, so kill() below reaches it, and --print-address
        // puts the address to connect to on its standard output.
        QProcess daemon;
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        QVERIFY2(daemon.waitForStarted(), "dbus-daemon (Debian package dbus) is needed");
        QVERIFY(daemon.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        {
            // Service and client use separately named connections, so the call really travels
            // through the daemon. The enclosing block drops these handles before
            // disconnectFromBus, since a connection stays open while a QDBusConnection still
            // refers to it.
            QDBusConnection serviceBus = QDBusConnection::connectToBus(address, "service");
            FakeNotifications service;
            QVERIFY(serviceBus.registerObject("/org/freedesktop/Notifications", &service,
                                              QDBusConnection::ExportAllSlots));
            // The name is claimed after the object is registered, so a caller that can find the
            // service also finds the object.
            QVERIFY(serviceBus.registerService("org.freedesktop.Notifications"));

            DesktopNotifier notifier(QDBusConnection::connectToBus(address, "client"));
            notifier.notify("连续学习没有进展", "第一次");
            QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, waitTimeoutMs);
            const FakeNotifications::Call first = service.calls.first();
            QCOMPARE(first.appName, QStringLiteral("ombrix"));
            QCOMPARE(first.replacesId, 0u);
            QCOMPARE(first.summary, QStringLiteral("连续学习没有进展"));
            QCOMPARE(first.body, QStringLiteral("第一次"));
            QCOMPARE(first.expireTimeout, 0);

            // The reply carrying the id comes after the call: let it arrive before the next one.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    // The macro evaluates this lambda again on each retry, so each poll sends
                    // another notice. Early ones may still carry id 0; the loop ends once the
                    // latest recorded call carries 7.
                    notifier.notify("连续学习没有进展", "再一次");
                    return service.calls.last().replacesId == FakeNotifications::firstId;
                }(),
                waitTimeoutMs);
            QCOMPARE(service.calls.last().body, QStringLiteral("再一次"));
        }
        QDBusConnection::disconnectFromBus("service");
        QDBusConnection::disconnectFromBus("client");
        daemon.kill();
        daemon.waitForFinished();
    }

    // Time spent paused is not quiet time.
    void pausedTimeIsNotQuietTime()
    {
        // The interval is an hour, so no tick falls within the test and only the quiet time can
        // run out.
        ContinuousStudy study(nullptr, nullptr, 3600 * 1000);
        int notices = 0;
        // 0.005 minutes is 300 ms.
        StuckWatch watch(&study, 0.005, [&] { ++notices; });
        study.start();
        study.pause();
        QTest::qWait(1000); // over three quiet times, paused
        QCOMPARE(notices, 0);
        study.resume();
        QTRY_COMPARE_WITH_TIMEOUT(notices, 1, waitTimeoutMs);
        QVERIFY(watch.hasNoticed());
    }

    // A new quiet time counts from the next quiet period on; the one under way keeps its own.
    void newQuietTimeFromTheNextPeriod()
    {
        ContinuousStudy study(nullptr, nullptr, 3600 * 1000);
        int notices = 0;
        StuckWatch watch(&study, 60, [&] { ++notices; });
        // The period begun by start() lasts 300 ms, not the 60 minutes given to the constructor.
        watch.setQuietMinutes(0.005); // before the start: the first period takes it
        study.start();
        watch.setQuietMinutes(60);
        QTRY_COMPARE_WITH_TIMEOUT(notices, 1, waitTimeoutMs);
        // The value was already 60 when the notice came, yet the text names the time that actually
        // ran out.
        QVERIFY(watch.notice().contains("0.005 分钟"));
        // Emitted by hand in place of a real click: it ends the noticed state and opens a new
        // period, which takes the 60 minutes. The space before 60 in the last check makes sure the
        // number starts there.
        emit study.chapterAdvanced();
        QVERIFY(!watch.hasNoticed());
        QVERIFY(watch.notice().contains(" 60 分钟"));
    }

    // Real clicks on the stand-in portal: one notice per quiet time after the last click.
    void stuckNoticeOncePerQuietTime()
    {
        PortalFixture f;
        ContinuousStudy study(f.window().lessonProbe(), f.window().lessonActions(),
                              shortIntervalMs);
        constexpr double quietMinutes = 0.02;
        // The same time as quietMinutes: 0.02 × 60 000 ms.
        constexpr qint64 quietMs = 1200;
        QElapsedTimer sinceClick;
        QList<qint64> quietBeforeNotice;
        StuckWatch watch(&study, quietMinutes, [&] { quietBeforeNotice << sinceClick.elapsed(); });
        connect(&study, &ContinuousStudy::chapterAdvanced, [&] { sinceClick.start(); });
        QSignalSpy advanced(&study, &ContinuousStudy::chapterAdvanced);
        QVERIFY(watch.notice().contains("0.02 分钟没有进展"));

        // Two chapters allow a single advance; after it there is nothing left to click and the
        // quiet time begins.
        const QUrl twoChapters = f.portal().mainUrl("/lesson/?count=2");
        QVERIFY(load(f.window().studyView(), twoChapters));
        study.start();
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 1, waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(quietBeforeNotice.size(), 1, waitTimeoutMs);
        QVERIFY(watch.hasNoticed());

        QSignalSpy ticks(study.nextChapterTimer(), &QTimer::timeout);
        // 3 × 1200 / 200 = 18 ticks, about three more quiet times. Counting ticks rather than
        // sleeping also shows that the study was still running while no second notice came.
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3 * quietMs / shortIntervalMs, waitTimeoutMs);
        QCOMPARE(quietBeforeNotice.size(), 1);

        // Loading the lesson afresh gives the study one more chapter to advance to, and that click
        // makes a second notice possible.
        QVERIFY(load(f.window().studyView(), twoChapters));
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 2, waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(quietBeforeNotice.size(), 2, waitTimeoutMs);
        // The limit is 1080 ms, not 1200, because Qt's default coarse timers may fire about 5 %
        // early and sinceClick is a separate clock.
        for (const qint64 quiet : quietBeforeNotice)
            QVERIFY2(quiet >= quietMs * 9 / 10, qPrintable(QString::number(quiet)));
    }

    // The window's status bar follows a sign-in, then counts a chain of chapters.
    void statusBarFollowsSignInAndStudy()
    {
        PortalFixture f;
        QVERIFY(f.control<QStatusBar>("statusBar"));
        auto* status = f.control<QLabel>("statusText");
        QVERIFY(f.control<QStatusBar>("statusBar")->isAncestorOf(status));
        QCOMPARE(status->text(), QStringLiteral("就绪"));

        QStringList shown;
        // Connected before the sign-in starts, so that shown.first() is the first text of the
        // attempt.
        connect(f.window().statusReport(), &StatusReport::textChanged,
                [&](const QString& text) { shown << text; });
        QVERIFY(load(f.window().studyView(), f.portal().loginUrl("/gxlogin.html")));
        f.control<QLineEdit>("Text3")->setText("student");
        f.control<QLineEdit>("Text2")->setText("ombrix-demo");
        f.control<QPushButton>("Command3")->click();
        // isRunning() is false before the sign-in as well as after it; a non-empty list shows that
        // it did start.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && !f.window().signIn()->isRunning(),
                                 waitTimeoutMs);
        QCOMPARE(shown.first(), QStringLiteral("正在登录：第 1 次尝试"));
        QCOMPARE(status->text(), QStringLiteral("就绪"));

        shortenWatches(f.window().study());
        QVERIFY(load(f.window().studyView(), f.portal().mainUrl("/lesson/?count=4")));
        f.control<QPushButton>("Command2")->click();
        // Four chapters take three advances, after which the text stays put for the poll to find.
        QTRY_VERIFY_WITH_TIMEOUT(
            matches(status->text(),
                    "连续学习中：已进入下一章节 3 次，已回答提示 0 次，最近一次 " + clockPattern),
            waitTimeoutMs);
    }

    // The menu entry pauses the clicks and brings them back, and follows Command2.
    void pauseStopsClicksAndResumeBringsThemBack()
    {
        PortalFixture f;
        auto* pause = f.control<QAction>("pauseStudy");
        auto* command2 = f.control<QPushButton>("Command2");
        ContinuousStudy* study = f.window().study();
        QVERIFY(!pause->isEnabled());
        // The caption names what the next trigger will do, so it reads "pause" while running and
        // "resume" while paused.
        QCOMPARE(pause->text(), QStringLiteral("暂停学习"));

        shortenWatches(study);
        QVERIFY(load(f.window().studyView(), f.portal().mainUrl("/lesson/?count=50")));
        QSignalSpy advanced(study, &ContinuousStudy::chapterAdvanced);
        command2->click();
        QVERIFY(pause->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(advanced.count() >= 1, waitTimeoutMs);

        pause->trigger();
        QVERIFY(study->isPaused());
        QCOMPARE(pause->text(), QStringLiteral("继续学习"));
        QCOMPARE(command2->text(), QStringLiteral("正在连续学习"));
        QVERIFY(!study->nextChapterTimer()->isActive() && !study->promptTimer()->isActive());
        QVERIFY(f.control<QLabel>("statusText")->text().startsWith("连续学习已暂停："));
        QTest::qWait(1000); // a click sent just before the pause lands
        // Both baselines are taken after the settling wait, so a late click is not mistaken for
        // one made during the pause. The request count shows the portal's side, the signal count
        // the program's.
        const int chapters = f.requestCount("main", "/lesson/chapter");
        const int clicks = advanced.count();
        QTest::qWait(10 * shortIntervalMs); // ten ticks' worth, paused
        QCOMPARE(f.requestCount("main", "/lesson/chapter"), chapters);
        QCOMPARE(advanced.count(), clicks);

        // Pressing Command2 while paused resumes the study.
        command2->click();
        QVERIFY(!study->isPaused());
        QCOMPARE(pause->text(), QStringLiteral("暂停学习"));
        // Pausing and resuming back to back must leave both timers running.
        pause->trigger();
        pause->trigger();
        QVERIFY(!study->isPaused());
        QCOMPARE(pause->text(), QStringLiteral("暂停学习"));
        QVERIFY(study->nextChapterTimer()->isActive() && study->promptTimer()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(advanced.count() > clicks, waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.requestCount("main", "/lesson/chapter") > chapters,
                                 waitTimeoutMs);
    }

    // Muting holds for all three views, across a navigation, until unmuted.
    void muteSilencesAllThreeViews()
    {
        PortalFixture f;
        auto* mute = f.control<QAction>("muteViews");
        const QList<BrowserView*> views = {f.window().homeView(), f.window().studyView(),
                                           f.window().popupView()};
        // Asks each view for its page at every call, so the count is right even after a
        // navigation.
        const auto mutedViews = [&] {
            return std::count_if(views.begin(), views.end(),
                                 [](BrowserView* view) { return view->page()->isAudioMuted(); });
        };
        QCOMPARE(mute->text(), QStringLiteral("静音"));
        QCOMPARE(mutedViews(), 0);

        mute->trigger();
        QCOMPARE(mute->text(), QStringLiteral("取消静音"));
        // Loaded while muted, to show that a new document does not bring the sound back.
        QVERIFY(load(f.window().studyView(), f.portal().mainUrl("/lesson/?count=2")));
        QCOMPARE(mutedViews(), 3);

        mute->trigger();
        QCOMPARE(mute->text(), QStringLiteral("静音"));
        QCOMPARE(mutedViews(), 0);
    }
};

// Classes with Q_OBJECT that are defined in a .cpp need their moc code included after them, as the
// next line does.
OMBRIX_TEST_MAIN(TestUnattendedStatus)
#include "tst_unattended_status.moc"

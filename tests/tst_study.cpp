#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "study/continuousstudy.h"
#include "testenvironment.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <qcoro/qcorotask.h>

using namespace fixture;

// The watch of continuous study, on the stand-in portal's lesson pages.
class TestStudy : public QObject
{
    Q_OBJECT

    static void openCase(PortalFixture& f, const QString& name)
    {
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/case/" + name)));
    }

private slots:
    // Before the button nothing runs; pressing it twice leaves one watch ticking.
    void command2StartsOneSetOfWatches()
    {
        PortalFixture f;
        openCase(f, "next");
        auto* command2 = f.control<QPushButton>(ObjectNames::studyButton);
        QCOMPARE(f.session().state(), StudySession::State::NotStarted);
        QCOMPARE(command2->text(), QStringLiteral("连续学习"));

        // The spy has to exist before the click, since it counts only signals emitted after its
        // construction.
        QSignalSpy advanced(&f.session(), &StudySession::chapterAdvanced);
        command2->click();
        command2->click();
        QCOMPARE(command2->text(), QStringLiteral("正在连续学习"));
        QVERIFY(command2->isEnabled());
        QCOMPARE(f.session().state(), StudySession::State::Running);
        QCOMPARE(f.session().settings().watchIntervalMs(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "next"), QStringList{"link"}, waitTimeoutMs);
        QCOMPARE(advanced.count(), 1);
    }

    // With a short interval the watches walk a whole course and stop at its last chapter.
    void watchesAdvanceAChainOfChapters()
    {
        PortalFixture f;
        ContinuousStudy study(f.studyPage(), PortalWords(), 200);
        QSignalSpy advanced(&study, &ContinuousStudy::chapterAdvanced);
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/lesson/?count=4")));

        study.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "4"}}),
                                 waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 3, waitTimeoutMs);
        const int seen = f.requestCount("main", "/lesson/chapter");
        QSignalSpy ticks(study.findChild<QTimer*>("Timer3"), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 5, waitTimeoutMs);
        QCOMPARE(f.requestCount("main", "/lesson/chapter"), seen);
        QCOMPARE(advanced.count(), 3);
    }

    // A page with both prompts gets the restart answer, then the continue link, in one tick.
    void bothPromptsInOneTick()
    {
        PortalFixture f;
        openCase(f, "both");
        ContinuousStudy study(f.studyPage(), PortalWords(), PortalSettings::defaultWatchIntervalMs);
        QSignalSpy answered(&study, &ContinuousStudy::promptAnswered);
        // The study is never started, so this one awaited tick accounts for both answers.
        QCoro::waitFor(study.tick());
        QCOMPARE(answered.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "both").size(), 2, waitTimeoutMs);
        const auto requests = f.portal().requests();
        QMap<QString, QString> order;
        for (const auto& r : requests) {
            // The prefix "/click/both/" is 12 characters long, so "/click/both/before" leaves
            // "before". Keying by seq makes the check independent of the order in which the
            // requests arrived.
            if (r.path.startsWith("/click/both/"))
                order[r.query.value("seq")] = r.path.mid(12);
        }
        QCOMPARE(order.value("1"), QStringLiteral("before"));
        QCOMPARE(order.value("2"), QStringLiteral("continue"));
    }

    // The menu entry pauses the clicks and brings them back, and follows Command2.
    void pauseStopsClicksAndResumeBringsThemBack()
    {
        PortalFixture f;
        auto* pause = f.control<QAction>(ObjectNames::pauseStudy);
        auto* command2 = f.control<QPushButton>(ObjectNames::studyButton);
        const auto paused = [&] { return f.session().state() == StudySession::State::Paused; };
        QVERIFY(!pause->isEnabled());
        QCOMPARE(pause->text(), QStringLiteral("暂停学习"));

        f.quickenWatches();
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/lesson/?count=50")));
        QSignalSpy advanced(&f.session(), &StudySession::chapterAdvanced);
        command2->click();
        QVERIFY(pause->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(advanced.count() >= 1, waitTimeoutMs);

        pause->trigger();
        QVERIFY(paused());
        QCOMPARE(pause->text(), QStringLiteral("继续学习"));
        QCOMPARE(command2->text(), QStringLiteral("正在连续学习"));
        QVERIFY(f.control<QLabel>(ObjectNames::statusText)->text().startsWith("连续学习已暂停："));
        QTest::qWait(1000); // a click sent just before the pause lands
        const int chapters = f.requestCount("main", "/lesson/chapter");
        const int clicks = advanced.count();
        QTest::qWait(10 * quickWatchIntervalMs); // ten ticks' worth, paused
        QCOMPARE(f.requestCount("main", "/lesson/chapter"), chapters);
        QCOMPARE(advanced.count(), clicks);

        command2->click();
        QVERIFY(!paused());
        QCOMPARE(pause->text(), QStringLiteral("暂停学习"));
        pause->trigger();
        pause->trigger();
        QVERIFY(!paused());
        QCOMPARE(pause->text(), QStringLiteral("暂停学习"));
        QTRY_VERIFY_WITH_TIMEOUT(advanced.count() > clicks, waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.requestCount("main", "/lesson/chapter") > chapters,
                                 waitTimeoutMs);
    }
};

OMBRIX_TEST_MAIN(TestStudy)
#include "tst_study.moc"

#include "app/mainwindow.h"
#include "portalfixture.h"
#include "study/continuousstudy.h"
#include "study/stuckwatch.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

using namespace fixture;

// The notice when continuous study stops advancing: once per quiet time, paused time not counted.
class TestStuckWatch : public QObject
{
    Q_OBJECT

private slots:
    // Time spent paused is not quiet time.
    void pausedTimeIsNotQuietTime()
    {
        ContinuousStudy study(nullptr, PortalWords(), 3600 * 1000);
        int notices = 0;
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
        ContinuousStudy study(nullptr, PortalWords(), 3600 * 1000);
        int notices = 0;
        StuckWatch watch(&study, 60, [&] { ++notices; });
        watch.setQuietMinutes(0.005); // before the start: the first period takes it
        study.start();
        watch.setQuietMinutes(60);
        QTRY_COMPARE_WITH_TIMEOUT(notices, 1, waitTimeoutMs);
        QCOMPARE(watch.quietMinutes(), 0.005);
        emit study.chapterAdvanced();
        QVERIFY(!watch.hasNoticed());
        QCOMPARE(watch.quietMinutes(), 60.0);
    }

    // Real clicks on the stand-in portal: one notice per quiet time after the last click.
    void stuckNoticeOncePerQuietTime()
    {
        PortalFixture f;
        ContinuousStudy study(f.studyPage(), PortalWords(), quickWatchIntervalMs);
        constexpr double quietMinutes = 0.02;
        constexpr qint64 quietMs = 1200;
        QElapsedTimer sinceClick;
        QList<qint64> quietBeforeNotice;
        StuckWatch watch(&study, quietMinutes, [&] { quietBeforeNotice << sinceClick.elapsed(); });
        connect(&study, &ContinuousStudy::chapterAdvanced, [&] { sinceClick.start(); });
        QSignalSpy advanced(&study, &ContinuousStudy::chapterAdvanced);
        QCOMPARE(watch.quietMinutes(), quietMinutes);

        const QUrl twoChapters = f.portal().mainUrl("/lesson/?count=2");
        QVERIFY(load(f.studyView(), twoChapters));
        study.start();
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 1, waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(quietBeforeNotice.size(), 1, waitTimeoutMs);
        QVERIFY(watch.hasNoticed());

        QSignalSpy ticks(study.findChild<QTimer*>("Timer3"), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3 * quietMs / quickWatchIntervalMs,
                                 waitTimeoutMs);
        QCOMPARE(quietBeforeNotice.size(), 1);

        QVERIFY(load(f.studyView(), twoChapters));
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 2, waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(quietBeforeNotice.size(), 2, waitTimeoutMs);
        for (const qint64 quiet : quietBeforeNotice)
            QVERIFY2(quiet >= quietMs * 9 / 10, qPrintable(QString::number(quiet)));
    }
};

OMBRIX_TEST_MAIN(TestStuckWatch)
#include "tst_stuckwatch.moc"

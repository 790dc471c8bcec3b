#include "app/mainwindow.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "study/continuousstudy.h"
#include "testenvironment.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <qcoro/qcorotask.h>

// The two watches of continuous study, on the stand-in portal's lesson pages.
class TestStudy : public QObject
{
    Q_OBJECT

    static void openCase(PortalFixture& f, const QString& name)
    {
        QVERIFY(loadLesson(f.window().studyView(), f.portal().mainUrl("/lesson/case/" + name)));
    }

private slots:
    // Before the button nothing runs; pressing it twice leaves one set of ticks.
    void command2StartsOneSetOfWatches()
    {
        PortalFixture f;
        openCase(f, "next");
        auto* command2 = f.control<QPushButton>("Command2");
        const ContinuousStudy* study = f.window().study();
        QVERIFY(!study->nextChapterTimer()->isActive());
        QVERIFY(!study->promptTimer()->isActive());
        QCOMPARE(command2->text(), QStringLiteral("连续学习"));

        QSignalSpy ticks(study->nextChapterTimer(), &QTimer::timeout);
        command2->click();
        command2->click();
        QCOMPARE(command2->text(), QStringLiteral("正在连续学习"));
        QVERIFY(command2->isEnabled());
        for (const QTimer* timer : {study->nextChapterTimer(), study->promptTimer()}) {
            QVERIFY(timer->isActive());
            QCOMPARE(timer->interval(), 5000);
        }
        QVERIFY(study->findChildren<QTimer*>().size() == 2);
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "next"), QStringList{"link"}, waitTimeoutMs);
        QCOMPARE(ticks.count(), 1);
    }

    // With a short interval the watches walk a whole course and stop at its last chapter.
    void watchesAdvanceAChainOfChapters()
    {
        PortalFixture f;
        ContinuousStudy study(f.window().lessonProbe(), f.window().lessonActions(), 200);
        QSignalSpy advanced(&study, &ContinuousStudy::chapterAdvanced);
        QVERIFY(load(f.window().studyView(), f.portal().mainUrl("/lesson/?count=4")));

        study.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "4"}}),
                                 waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 3, waitTimeoutMs);
        const int seen = f.requestCount("main", "/lesson/chapter");
        QSignalSpy ticks(study.nextChapterTimer(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 5, waitTimeoutMs);
        QCOMPARE(f.requestCount("main", "/lesson/chapter"), seen);
        QCOMPARE(advanced.count(), 3);
    }

    // A page with both prompts gets the restart answer, then the continue link, in one tick.
    void bothPromptsInOneTick()
    {
        PortalFixture f;
        openCase(f, "both");
        ContinuousStudy study(f.window().lessonProbe(), f.window().lessonActions());
        QSignalSpy answered(&study, &ContinuousStudy::promptAnswered);
        QCoro::waitFor(study.checkPrompts());
        QCOMPARE(answered.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "both").size(), 2, waitTimeoutMs);
        const auto requests = f.portal().requests();
        QMap<QString, QString> order;
        for (const auto& r : requests) {
            if (r.path.startsWith("/click/both/"))
                order[r.query.value("seq")] = r.path.mid(12);
        }
        QCOMPARE(order.value("1"), QStringLiteral("before"));
        QCOMPARE(order.value("2"), QStringLiteral("continue"));
    }
};

OMBRIX_TEST_MAIN(TestStudy)
#include "tst_study.moc"

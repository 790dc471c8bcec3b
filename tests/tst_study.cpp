#include "app/form1.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "study/continuousstudy.h"
#include "study/pageactions.h"
#include "testenvironment.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <qcoro/qcorotask.h>

// The lesson page actions and the two watches, on the stand-in portal's lesson pages.
class TestStudy : public QObject
{
    Q_OBJECT

    static constexpr int timeout = 20000;

    static void openCase(PortalFixture& f, const QString& name)
    {
        QVERIFY(loadLesson(f.form().webBrowser2(), f.portal().mainUrl("/lesson/case/" + name)));
    }

private slots:
    void actionsClickOnlyTheRightElement_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("clicked"); // empty: nothing may be clicked

        QTest::newRow("next") << "next" << 40 << "link";
        QTest::newRow("next, more words") << "next-with-words" << 40 << "";
        QTest::newRow("next, twice") << "next-twice" << 40 << "first";
        QTest::newRow("next, top document only") << "next-top-only" << 40 << "";
        QTest::newRow("restart, box shown") << "prompt-shown" << 42 << "before";
        QTest::newRow("restart, box hidden") << "prompt-hidden" << 42 << "";
        QTest::newRow("continue, box hidden") << "prompt-hidden" << 43 << "";
        QTest::newRow("restart, NONE in capitals") << "prompt-caps" << 42 << "before";
        QTest::newRow("restart, none in text") << "prompt-word-in-text" << 42 << "";
        QTest::newRow("restart, no box") << "prompt-no-box" << 42 << "before";
        QTest::newRow("restart link first") << "restart-first" << 42 << "";
        QTest::newRow("continue") << "continue" << 43 << "link";
        QTest::newRow("restart on a continue page") << "continue" << 42 << "";
        QTest::newRow("continue on a restart page") << "prompt-shown" << 43 << "";
    }

    void actionsClickOnlyTheRightElement()
    {
        QFETCH(QString, page);
        QFETCH(int, action);
        QFETCH(QString, clicked);

        PortalFixture f;
        openCase(f, page);
        PageActions* actions = f.form().pageActions();
        const bool reported = QCoro::waitFor(action == 40   ? actions->Command40_Click()
                                             : action == 42 ? actions->Command42_Click()
                                                            : actions->Command43_Click());
        QCOMPARE(reported, !clicked.isEmpty());
        if (!clicked.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), page), QStringList{clicked}, timeout);
        else
            QCOMPARE(clicksOn(f.portal(), page), QStringList());
    }

    // Before the button nothing runs; pressing it twice leaves one set of ticks.
    void command2StartsOneSetOfWatches()
    {
        PortalFixture f;
        openCase(f, "next");
        auto* command2 = f.control<QPushButton>("Command2");
        const ContinuousStudy* study = f.form().study();
        QVERIFY(!study->timer3()->isActive());
        QVERIFY(!study->timer4()->isActive());
        QCOMPARE(command2->text(), QStringLiteral("连续学习"));

        QSignalSpy ticks(study->timer3(), &QTimer::timeout);
        command2->click();
        command2->click();
        QCOMPARE(command2->text(), QStringLiteral("正在连续学习"));
        QVERIFY(command2->isEnabled());
        for (const QTimer* timer : {study->timer3(), study->timer4()}) {
            QVERIFY(timer->isActive());
            QCOMPARE(timer->interval(), 5000);
        }
        QVERIFY(study->findChildren<QTimer*>().size() == 2);
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "next"), QStringList{"link"}, timeout);
        QCOMPARE(ticks.count(), 1);
    }

    // With a short interval the watches walk a whole course and stop at its last chapter.
    void watchesAdvanceAChainOfChapters()
    {
        PortalFixture f;
        QPushButton button;
        ContinuousStudy study(f.form().probes(), f.form().pageActions(), &button, 200);
        QSignalSpy advanced(&study, &ContinuousStudy::chapterAdvanced);
        QVERIFY(load(f.form().webBrowser2(), f.portal().mainUrl("/lesson/?count=4")));

        study.Command2_Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "4"}}), timeout);
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 3, timeout);
        const int seen = f.requestCount("main", "/lesson/chapter");
        QSignalSpy ticks(study.timer3(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 5, timeout);
        QCOMPARE(f.requestCount("main", "/lesson/chapter"), seen);
        QCOMPARE(advanced.count(), 3);
    }

    // A page with both prompts gets the restart answer, then the continue link, in one tick.
    void bothPromptsInOneTick()
    {
        PortalFixture f;
        openCase(f, "both");
        QPushButton button;
        ContinuousStudy study(f.form().probes(), f.form().pageActions(), &button);
        QSignalSpy answered(&study, &ContinuousStudy::promptAnswered);
        QCoro::waitFor(study.Timer4_Timer());
        QCOMPARE(answered.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "both").size(), 2, timeout);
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

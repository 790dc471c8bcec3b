#include "app/mainwindow.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "study/continuousstudy.h"
#include "testenvironment.h"

#include <QSignalSpy>
#include <csignal>

using namespace fixture;

// Left alone for hours: a lesson page never sees itself hidden, and its timers keep their pace,
// whatever happens to the window or the view.
class TestUnattended : public QObject
{
    Q_OBJECT

private slots:
    void lessonNeverSeesItselfHidden_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("view hidden") << "view";
        QTest::newRow("covered by view 1") << "covered";
        QTest::newRow("window hidden") << "window";
        QTest::newRow("window minimised") << "minimised";
    }

    void lessonNeverSeesItselfHidden()
    {
        QFETCH(QString, how);
        PortalFixture f;
        BrowserView* view2 = f.studyView();
        QVERIFY(load(view2, f.portal().mainUrl("/lesson/video.html")));
        if (how == "view")
            view2->hide();
        else if (how == "covered")
            f.homeView()->raise();
        else if (how == "window")
            f.window().hide();
        else
            f.window().showMinimized();

        // Fifteen more ticks of the page's 200 ms timer, none of them late.
        evaluate(view2, "window.watch.ticks = 0; window.watch.longestGap = 0;");
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view2, "window.watch.ticks").toInt() >= 15,
                                 waitTimeoutMs);
        const QVariantMap watch = evaluate(view2, "window.watch").toMap();
        QCOMPARE(watch.value("states").toStringList(), QStringList{"visible"});
        QVERIFY2(watch.value("longestGap").toDouble() < 1000,
                 qPrintable(QString::number(watch.value("longestGap").toDouble())));
        QCOMPARE(evaluate(view2, "document.visibilityState").toString(), QStringLiteral("visible"));
    }

    // The lesson view's page process is killed in the middle of a course: the view reloads the
    // lesson by itself and the watches go on clicking.
    void lessonRecoversFromAKilledPageProcess()
    {
        PortalFixture f;
        BrowserView* view2 = f.studyView();
        ContinuousStudy study(f.studyPage(), PortalWords(), 200);
        QSignalSpy advanced(&study, &ContinuousStudy::chapterAdvanced);
        QSignalSpy recovering(view2->browserPage(), &BrowserPage::recovering);
        QVERIFY(load(view2, f.portal().mainUrl("/lesson/?count=1000")));
        study.start();
        QTRY_VERIFY_WITH_TIMEOUT(advanced.count() >= 3, waitTimeoutMs);

        const qint64 pid = view2->page()->renderProcessPid();
        QVERIFY(pid > 0);
        const int lessonsLoaded = f.requestCount("main", "/lesson/");
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(recovering.count(), 1, waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.requestCount("main", "/lesson/") > lessonsLoaded, waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(view2->page()->renderProcessPid() != pid, waitTimeoutMs);

        const int before = advanced.count();
        QTRY_VERIFY_WITH_TIMEOUT(advanced.count() >= before + 3, waitTimeoutMs);
    }
};

OMBRIX_TEST_MAIN(TestUnattended)
#include "tst_unattended.moc"

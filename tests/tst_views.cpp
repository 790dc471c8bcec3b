#include "browser/browserview.h"
#include "portalfixture.h"
#include "testenvironment.h"

#include <QPushButton>
#include <QSignalSpy>

// The window on the stand-in portal: start-up, new-window routing, which view is shown, the home
// page closing its window, and the signed-in detection.
class TestViews : public QObject
{
    Q_OBJECT

    static constexpr int timeout = 20000;

private slots:
    void startupOpensHomeAndLogin()
    {
        PortalFixture f;
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/"), timeout);
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("login", "/gxlogin.html"), timeout);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().webBrowser1()->readyState(), 4, timeout);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().webBrowser2()->readyState(), 4, timeout);

        // Views 1 and 2 shown, view 3 hidden; whatever the pages' titles, the caption stays.
        QVERIFY(!f.form().webBrowser1()->isHidden());
        QVERIFY(!f.form().webBrowser2()->isHidden());
        QVERIFY(f.form().webBrowser3()->isHidden());
        QVERIFY(!f.form().webBrowser1()->title().isEmpty());
        QCOMPARE(f.form().windowTitle(), QStringLiteral("ombrix自动学习型浏览器v1.6"));
    }

    void newWindowsAreRouted_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<bool>>("shown"); // views 1, 2, 3 afterwards

        QTest::newRow("1 link") << 1 << "blank" << 2 << QList<bool>{true, true, false};
        QTest::newRow("1 script") << 1 << "open" << 2 << QList<bool>{true, true, false};
        QTest::newRow("2 link") << 2 << "blank" << 3 << QList<bool>{true, true, true};
        QTest::newRow("2 script") << 2 << "open" << 3 << QList<bool>{true, true, true};
        QTest::newRow("3 link") << 3 << "blank" << 2 << QList<bool>{true, true, false};
        QTest::newRow("3 script") << 3 << "open" << 2 << QList<bool>{true, true, false};
    }

    void newWindowsAreRouted()
    {
        QFETCH(int, from);
        QFETCH(QString, trigger);
        QFETCH(int, to);
        QFETCH(QList<bool>, shown);

        PortalFixture f;
        const QList<BrowserView*> views = {f.form().webBrowser1(), f.form().webBrowser2(),
                                           f.form().webBrowser3()};
        QTRY_COMPARE_WITH_TIMEOUT(views[1]->readyState(), 4, timeout);
        if (from == 3)
            views[2]->show();
        QVERIFY(load(views[from - 1], f.portal().mainUrl("/windows/opener.html")));

        evaluate(views[from - 1],
                 QStringLiteral("document.getElementById('%1').click()").arg(trigger));
        const QString via = trigger == "blank" ? "link" : "script";
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/windows/child.html", {{"via", via}}),
                                 timeout);
        QTRY_VERIFY_WITH_TIMEOUT(views[to - 1]->url().path() == "/windows/child.html", timeout);
        QTRY_COMPARE_WITH_TIMEOUT(views[to - 1]->readyState(), 4, timeout);
        settle(views[to - 1]);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(!views[i]->isHidden(), shown[i]);
        QCOMPARE(views[from - 1]->url().path(), QStringLiteral("/windows/opener.html"));
    }

    // A page that view 2 opened stays on top until view 2 finishes a document of its own.
    void viewTwoDocumentHidesViewThree()
    {
        PortalFixture f;
        BrowserView* view2 = f.form().webBrowser2();
        BrowserView* view3 = f.form().webBrowser3();
        QVERIFY(load(view2, f.portal().mainUrl("/windows/opener.html")));
        evaluate(view2, QStringLiteral("document.getElementById('blank').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(!view3->isHidden(), timeout);

        QVERIFY(load(view2, f.portal().mainUrl("/")));
        QTRY_VERIFY_WITH_TIMEOUT(view3->isHidden(), timeout);
        QVERIFY(!view2->isHidden());
    }

    // The home page closing its window ends the program, even when the engine itself would
    // ignore the request (the page has history).
    void homePageClosingEndsTheProgram()
    {
        PortalFixture f;
        BrowserView* view1 = f.form().webBrowser1();
        QVERIFY(load(view1, f.portal().mainUrl("/windows/opener.html")));
        QVERIFY(load(view1, f.portal().mainUrl("/windows/close.html")));

        evaluate(view1, QStringLiteral("document.getElementById('close').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().isVisible(), timeout);
        QVERIFY(qApp->quitOnLastWindowClosed());
    }

    void signedInHomePageGreysOutSignIn_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("viewOneHidden");
        QTest::addColumn<bool>("detected");

        QTest::newRow("signed in") << "/" << true << false << true;
        QTest::newRow("signed in, view 1 hidden") << "/" << true << true << true;
        QTest::newRow("not signed in") << "/" << false << false << false;
        QTest::newRow("three frames") << "/three-frames.html" << true << false << false;
    }

    void signedInHomePageGreysOutSignIn()
    {
        QFETCH(QString, home);
        QFETCH(bool, signedIn);
        QFETCH(bool, viewOneHidden);
        QFETCH(bool, detected);

        PortalFixture f;
        auto* command2 = f.control<QPushButton>("Command2");
        auto* command3 = f.control<QPushButton>("Command3");
        BrowserView* view1 = f.form().webBrowser1();
        view1->setVisible(!viewOneHidden);
        if (signedIn)
            f.portal().signInMainSessions();
        QSignalSpy completes(view1, &BrowserView::documentComplete);
        QVERIFY(load(view1, f.portal().mainUrl(home)));

        if (detected) {
            QTRY_VERIFY_WITH_TIMEOUT(!command3->isEnabled(), timeout);
        } else {
            // Every document of the page has finished, and on the home page the user frame has
            // refreshed itself once more; only then is the answer final.
            QTRY_VERIFY_WITH_TIMEOUT(completes.count() >= 4, timeout);
            if (home == "/") {
                const int seen = completes.count();
                QTRY_VERIFY_WITH_TIMEOUT(completes.count() > seen, timeout);
            }
            settle(view1);
            QVERIFY(command3->isEnabled());
        }
        QVERIFY(command2->isEnabled());
        QCOMPARE(view1->isHidden(), viewOneHidden);
    }
};

OMBRIX_TEST_MAIN(TestViews)
#include "tst_views.moc"

#include "app/form1.h"
#include "browser/browserprofile.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "testenvironment.h"
#include "toolkit/browsingdatacleaner.h"
#include "toolkit/pageprobes.h"
#include "toolkit/timedelay.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineHistory>
#include <qcoro/qcorotask.h>

namespace
{

bool sessionCookieSent(PortalFixture& f, const QString& path)
{
    const auto requests = f.portal().requests();
    return std::any_of(requests.begin(), requests.end(), [&](const demo::RecordedRequest& r) {
        return r.path == path && r.cookies.contains("JSESSIONID");
    });
}

QCoro::Task<> wait(float seconds, QObject* context, bool* done)
{
    co_await TimeDelay(seconds, context);
    *done = true;
}

} // namespace

// Page reading and probing, the delay, and clearing the browsing data.
class TestToolkit : public QObject
{
    Q_OBJECT

    static constexpr int timeout = 20000;

private slots:
    void probesReadTheStudyView()
    {
        PortalFixture f;
        PageProbes* probes = f.form().probes();
        BrowserView* view2 = f.form().webBrowser2();

        // A page without frames reads as nothing.
        QTRY_COMPARE_WITH_TIMEOUT(view2->readyState(), 4, timeout);
        QCOMPARE(QCoro::waitFor(probes->getWebContent2(view2)), QString());

        QVERIFY(load(view2, f.portal().mainUrl("/lesson/case/prompt-shown")));
        QTRY_VERIFY_WITH_TIMEOUT(QCoro::waitFor(probes->PageContains("重新学习")), timeout);
        QCOMPARE(probes->pageText(), QCoro::waitFor(probes->getWebContent2(view2)));
        // Mark-up is read: attribute values count; the search is case-sensitive.
        QVERIFY(QCoro::waitFor(probes->PageContains("newmash")));
        QVERIFY(!QCoro::waitFor(probes->PageContains("NEWMASH")));
        // Only the first frame is read, never the top-level document.
        QVERIFY(!QCoro::waitFor(probes->PageContains("<frameset")));

        // Whatever view it is asked about, getWebContent2 reads view 2; only the readiness is
        // that of the given view.
        BrowserView* view1 = f.form().webBrowser1();
        QTRY_COMPARE_WITH_TIMEOUT(view1->readyState(), 4, timeout);
        QVERIFY(QCoro::waitFor(probes->getWebContent2(view1)).contains("newmash"));

        // The page's own world cannot change what the probes see.
        evaluate(
            view2,
            "String.prototype.indexOf = function () { return -1; };"
            "Object.defineProperty(HTMLElement.prototype, 'outerHTML', {get() { return ''; }});");
        QVERIFY(QCoro::waitFor(probes->PageContains("newmash")));
    }

    void greetingIsReadFromTheText()
    {
        PortalFixture f;
        PageProbes* probes = f.form().probes();
        BrowserView* view2 = f.form().webBrowser2();
        QVERIFY(load(view2, f.portal().mainUrl("/greeting-in-attribute.html")));
        QVERIFY(!QCoro::waitFor(probes->GreetingShown()));
        QVERIFY(probes->pageText().contains("欢迎"));

        f.portal().signInMainSessions();
        QVERIFY(load(view2, f.portal().mainUrl("/welcome.html")));
        QVERIFY(QCoro::waitFor(probes->GreetingShown()));
    }

    void delayWaitsWhileTheWindowWorks()
    {
        QPushButton button;
        bool clickedDuringWait = false;
        bool done = false;
        connect(&button, &QPushButton::clicked, this, [&] { clickedDuringWait = !done; });
        QTimer::singleShot(100, &button, &QPushButton::click);

        QElapsedTimer clock;
        clock.start();
        wait(1.0f, this, &done);
        QVERIFY(!done);
        QTRY_VERIFY_WITH_TIMEOUT(done, timeout);
        QVERIFY(clock.elapsed() >= 995);
        QVERIFY(clickedDuringWait);

        // No time means no wait at all: the caller goes on without a turn of the event loop.
        for (float none : {0.0f, -1.0f}) {
            bool finished = false;
            wait(none, this, &finished);
            QVERIFY(finished);
        }
    }

    // A wait whose owner is gone never resumes its caller.
    void delayOutlivedByItsOwner()
    {
        bool done = false;
        auto* owner = new QObject;
        wait(0.05f, owner, &done);
        delete owner;
        bool later = false;
        wait(0.2f, this, &later);
        QTRY_VERIFY_WITH_TIMEOUT(later, timeout);
        QVERIFY(!done);
    }

    void clearingDropsCookiesAndKeepsTheWindow()
    {
        PortalFixture f(PortalFixture::quickOptions(), PortalFixture::Profile::Persistent);
        BrowserView* view1 = f.form().webBrowser1();
        QTRY_COMPARE_WITH_TIMEOUT(view1->readyState(), 4, timeout);
        QVERIFY(load(view1, f.portal().mainUrl("/windows/opener.html")));
        QVERIFY(sessionCookieSent(f, "/windows/opener.html"));
        const QUrl shownInView1 = view1->url();
        auto* command3 = f.control<QPushButton>("Command3");

        auto* clearhc = f.control<QAction>("clearhc");
        clearhc->trigger();
        clearhc->trigger();
        QCOMPARE(view1->url(), shownInView1);
        QVERIFY(command3->isEnabled());
        QCOMPARE(f.form().windowTitle(), QStringLiteral("ombrix自动学习型浏览器v1.6"));

        // Once the deletion has gone through, the portal meets a browser without its cookie.
        // A navigation that meets the deletion half-way may be dropped: then ask again.
        bool cookieGone = false;
        for (QDeadlineTimer deadline(3 * timeout); !cookieGone && !deadline.hasExpired();) {
            f.portal().clearRequests();
            view1->Navigate(f.portal().mainUrl("/windows/child.html"));
            if (QTest::qWaitFor([&] { return f.requested("main", "/windows/child.html"); }, 5000))
                cookieGone = !sessionCookieSent(f, "/windows/child.html");
        }
        QVERIFY(cookieGone);
        QVERIFY(load(view1, f.portal().mainUrl("/windows/opener.html")));
        QVERIFY(view1->history()->count() <= 2);
    }

    // Site storage the engine holds open is deleted before the profile opens again.
    void siteStorageGoesAtTheNextStart()
    {
        const QString storage = BrowserProfile::storagePath();
        BrowsingDataCleaner::deletePendingStorage(storage); // whatever earlier cases left
        QDir(storage).mkpath("Local Storage/leveldb");
        QDir(storage).mkpath("IndexedDB");
        QFile cookies(storage + "/Cookies");
        QVERIFY(cookies.open(QIODevice::WriteOnly));
        cookies.close();

        BrowsingDataCleaner::deletePendingStorage(storage);
        QVERIFY(QDir(storage + "/Local Storage").exists()); // nothing was asked for

        {
            PortalFixture f(PortalFixture::quickOptions(), PortalFixture::Profile::Persistent);
            f.control<QAction>("clearhc")->trigger();
        }
        BrowsingDataCleaner::deletePendingStorage(storage);
        QVERIFY(!QDir(storage + "/Local Storage").exists());
        QVERIFY(!QDir(storage + "/IndexedDB").exists());
        BrowsingDataCleaner::deletePendingStorage(storage);
        QVERIFY(QDir(storage).exists());
    }
};

OMBRIX_TEST_MAIN(TestToolkit)
#include "tst_toolkit.moc"

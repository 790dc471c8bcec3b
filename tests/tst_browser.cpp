#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserview.h"
#include "browser/browsingdatacleaner.h"
#include "browser/delay.h"
#include "portalfixture.h"
#include "settings/accountfolders.h"
#include "testenvironment.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineHistory>
#include <qcoro/qcorotask.h>

using namespace fixture;

namespace
{

bool sessionCookieSent(PortalFixture& f, const QString& path)
{
    const auto requests = f.portal().requests();
    return std::any_of(requests.begin(), requests.end(), [&](const demo::RecordedRequest& r) {
        return r.path == path && r.cookies.contains("JSESSIONID");
    });
}

QCoro::Task<> wait(std::chrono::milliseconds duration, QObject* context, bool* done)
{
    co_await delay(duration, context);
    *done = true;
}

} // namespace

using namespace std::chrono_literals;

// The engine layer on its own: the delay, and clearing the browsing data.
class TestBrowser : public QObject
{
    Q_OBJECT

private slots:
    void delayWaitsWhileTheWindowWorks()
    {
        bool eventDuringWait = false;
        bool done = false;
        QTimer::singleShot(100, this, [&] { eventDuringWait = !done; });

        QElapsedTimer clock;
        clock.start();
        wait(1s, this, &done);
        QVERIFY(!done);
        QTRY_VERIFY_WITH_TIMEOUT(done, waitTimeoutMs);
        QVERIFY(clock.elapsed() >= 995);
        QVERIFY(eventDuringWait);

        // No time means no wait at all: the caller goes on without a turn of the event loop.
        for (std::chrono::milliseconds none : {0ms, -1000ms}) {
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
        wait(50ms, owner, &done);
        delete owner;
        bool later = false;
        wait(200ms, this, &later);
        QTRY_VERIFY_WITH_TIMEOUT(later, waitTimeoutMs);
        QVERIFY(!done);
    }

    void clearingDropsCookiesAndKeepsTheWindow()
    {
        PortalFixture f(PortalFixture::quickOptions(), PortalFixture::Profile::Persistent);
        BrowserView* view1 = f.window().homeView();
        QTRY_VERIFY_WITH_TIMEOUT(view1->isLoaded(), waitTimeoutMs);
        QVERIFY(load(view1, f.portal().mainUrl("/windows/opener.html")));
        QVERIFY(sessionCookieSent(f, "/windows/opener.html"));
        const QUrl shownInView1 = view1->url();
        auto* command3 = f.control<QPushButton>(ObjectNames::signInButton);

        auto* clearhc = f.control<QAction>(ObjectNames::clearBrowsingData);
        clearhc->trigger();
        clearhc->trigger();
        QCOMPARE(view1->url(), shownInView1);
        QVERIFY(command3->isEnabled());
        QCOMPARE(f.window().windowTitle(), QStringLiteral("ombrix自动学习型浏览器v1.6"));

        // Once the deletion has gone through, the portal meets a browser without its cookie.
        // A navigation that meets the deletion half-way may be dropped: then ask again.
        bool cookieGone = false;
        for (QDeadlineTimer deadline(3 * waitTimeoutMs); !cookieGone && !deadline.hasExpired();) {
            f.portal().clearRequests();
            view1->load(f.portal().mainUrl("/windows/child.html"));
            if (waitUntil([&] { return f.requested("main", "/windows/child.html"); }, 5000))
                cookieGone = !sessionCookieSent(f, "/windows/child.html");
        }
        QVERIFY(cookieGone);
        const QUrl opener = f.portal().mainUrl("/windows/opener.html");
        QVERIFY(waitUntil([&] { return load(view1, opener, 5000); }));
        QVERIFY(view1->history()->count() <= 2);
    }

    // Site storage the engine holds open is deleted before the profile opens again.
    void siteStorageGoesAtTheNextStart()
    {
        const QString storage = AccountFolders().browserStoragePath();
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
            f.control<QAction>(ObjectNames::clearBrowsingData)->trigger();
        }
        BrowsingDataCleaner::deletePendingStorage(storage);
        QVERIFY(!QDir(storage + "/Local Storage").exists());
        QVERIFY(!QDir(storage + "/IndexedDB").exists());
        BrowsingDataCleaner::deletePendingStorage(storage);
        QVERIFY(QDir(storage).exists());
    }
};

OMBRIX_TEST_MAIN(TestBrowser)
#include "tst_browser.moc"

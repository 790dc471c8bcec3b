#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/browsingdatacleaner.h"
#include "browser/delay.h"
#include "browser/renderprocess.h"
#include "browser/webaddress.h"
#include "portalfixture.h"
#include "settings/accountfolders.h"
#include "testenvironment.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineHistory>
#include <qcoro/qcorotask.h>
#include <unistd.h>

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
    // The engine's process program is known by its name, also once an upgrade has replaced it on
    // disk during the run; other programs and look-alike names are not it.
    void engineProgramIsKnownByName_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("isEngine");
        QTest::newRow("engine") << "/usr/lib/qt6/libexec/QtWebEngineProcess" << true;
        QTest::newRow("replaced") << "/usr/lib/qt6/libexec/QtWebEngineProcess (deleted)" << true;
        QTest::newRow("other program") << "/usr/bin/sleep" << false;
        QTest::newRow("other program replaced") << "/usr/bin/sleep (deleted)" << false;
        QTest::newRow("longer name") << "/opt/QtWebEngineProcessX" << false;
        QTest::newRow("named as replaced")
            << "/tmp/QtWebEngineProcess (deleted) (deleted)" << false;
        QTest::newRow("no link") << "" << false;
    }
    void engineProgramIsKnownByName()
    {
        QFETCH(QString, link);
        QFETCH(bool, isEngine);
        QCOMPARE(RenderProcess::isEngineProgram(link), isEngine);
    }

    // The stand-in portal's outage reaches the engine as a failed load, soon: a connection closed
    // without an answer ends in the engine's error page, with no wait on a timeout.
    void portalOutageFailsLoadsPromptly()
    {
        PortalFixture f;
        BrowserView* view = f.studyView();
        QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
        f.portal().startOutage(std::chrono::minutes(5));
        QElapsedTimer clock;
        clock.start();
        view->load(f.portal().mainUrl("/lesson/?count=2"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, waitTimeoutMs);
        QCOMPARE(finished.first().first().toBool(), false);
        qInfo("from the load to the error page in an outage: %lld ms", qint64(clock.elapsed()));
        QVERIFY(f.requested("main", "/lesson/"));
        f.portal().endOutage();
        QVERIFY(load(view, f.portal().mainUrl("/lesson/?count=2")));
    }

    // The home page reports its top document alone, and its watch tells the signed-in link's
    // answer only when it changes, however often the user frame reloads itself (every second);
    // the study view's page reports every document, frames included.
    void homePageTellsOnlyChanges()
    {
        PortalFixture f;
        BrowserView* home = f.homeView();
        QVERIFY(load(home, f.portal().mainUrl("/")));
        settle(home);
        QSignalSpy completes(home->browserPage(), &BrowserPage::documentComplete);
        QSignalSpy answers(home->browserPage(), &BrowserPage::watchAnswered);
        QVERIFY(waitForUserFrameReloads(f, 3));
        settle(home);
        QVERIFY(answers.isEmpty());

        f.portal().signInMainSessions();
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, waitTimeoutMs);
        QCOMPARE(answers.first().first(), QVariant(true));
        QVERIFY(waitForUserFrameReloads(f, 3));
        settle(home);
        QCOMPARE(answers.count(), 1);
        f.portal().signOutEveryone();
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 2, waitTimeoutMs);
        QCOMPARE(answers.last().first(), QVariant(false));
        QVERIFY(completes.isEmpty());

        BrowserView* study = f.studyView();
        QSignalSpy studyCompletes(study->browserPage(), &BrowserPage::documentComplete);
        QVERIFY(loadLesson(study, f.portal().mainUrl("/lesson/?count=2")));
        QTRY_VERIFY_WITH_TIMEOUT(studyCompletes.count() >= 3, waitTimeoutMs);
    }

    // The study page reads the portal's documents from its top document, and hears of them as of
    // any other: each document once, with where it lies and what framed it, also a document put in
    // a frame's own document and a frame that moves on to its next document; a frame of another
    // site reports itself. A close request of the top document is heard once.
    void studyPageHearsEachDocumentOnce()
    {
        PortalFixture f;
        BrowserView* study = f.studyView();
        QSignalSpy completes(study->browserPage(), &BrowserPage::documentComplete);
        QSignalSpy closings(study->browserPage(), &BrowserPage::windowClosing);
        QVERIFY(loadLesson(study, f.portal().mainUrl("/lesson/with-ad?count=3")));
        evaluate(study, "(() => { const chapter = window.frames[0].document;"
                        "  const inner = chapter.createElement('iframe');"
                        "  inner.src = '/lesson/outline?count=3&inner';"
                        "  chapter.body.appendChild(inner); })()");
        evaluate(study, "window.frames[1].location.href = '/lesson/chapter?n=2&count=3'");
        const QString portal = f.portal().mainUrl("/").adjusted(QUrl::RemovePath).toString();
        const auto reported = [&](const QString& path, const QString& query) {
            return std::count_if(completes.cbegin(), completes.cend(),
                                 [&](const QList<QVariant>& report) {
                                     const QUrl url = report[0].toUrl();
                                     return url.path() == path && url.query().contains(query);
                                 });
        };
        QTRY_VERIFY_WITH_TIMEOUT(reported("/lesson/outline", "inner") == 1 &&
                                     reported("/lesson/chapter", "n=2") == 1,
                                 waitTimeoutMs);
        settle(study);

        struct Document {
            QString path;
            QString query;
            bool isTop;
            QStringList framedIn;
            BrowserPage::FramePath framePath;
        };
        const QList<Document> documents{
            {"/lesson/with-ad", "count=3", true, {}, {}},
            {"/lesson/chapter", "n=1", false, {portal}, {0}},
            {"/lesson/outline", "count=3", false, {portal}, {1}},
            {"/ad.html", "", false, {portal}, {2}},
            {"/lesson/outline", "inner", false, {portal, portal}, {0, 0}},
            {"/lesson/chapter", "n=2", false, {portal}, {1}},
        };
        for (const Document& document : documents) {
            const auto report =
                std::find_if(completes.cbegin(), completes.cend(), [&](const QList<QVariant>& r) {
                    const QUrl url = r[0].toUrl();
                    return url.path() == document.path && url.query().contains(document.query) &&
                           r[4].value<BrowserPage::FramePath>() == document.framePath;
                });
            QVERIFY2(report != completes.cend(), qPrintable(document.path));
            QCOMPARE((*report)[1].toBool(), document.isTop);
            QCOMPARE((*report)[2].toStringList(), document.framedIn);
            if (!document.isTop && document.path != "/ad.html")
                QVERIFY(WebAddress::isSameOrigin((*report)[3].toUrl(), f.portal().mainUrl("/")));
        }
        QCOMPARE(completes.count(), documents.count());
        QCOMPARE(reported("/ad.html", ""), 1);

        evaluate(study, "window.close()");
        QTRY_COMPARE_WITH_TIMEOUT(closings.count(), 1, waitTimeoutMs);
        settle(study);
        QCOMPARE(closings.count(), 1);
    }

    // The portal's addresses change while a page of the new portal is shown: the documents its
    // frames move on to, which now run no report scripts of their own, are read from the top.
    void changedOriginReadsTheShownDocument()
    {
        PortalFixture f;
        BrowserPage page(f.profile());
        QSignalSpy completes(&page, &BrowserPage::documentComplete);
        const auto reported = [&](const QString& chapter) {
            return std::any_of(completes.cbegin(), completes.cend(),
                               [&](const QList<QVariant>& report) {
                                   return report[0].toUrl().path() == "/lesson/chapter" &&
                                          report[0].toUrl().query().contains(chapter);
                               });
        };
        page.load(f.portal().mainUrl("/lesson/?count=3"));
        QTRY_VERIFY_WITH_TIMEOUT(reported("n=1"), waitTimeoutMs);

        page.setOriginReadFromTop(WebAddress::originOf(f.portal().mainUrl("/")));
        page.runJavaScript("window.frames[0].location.href = '/lesson/chapter?n=2&count=3'");
        QTRY_VERIFY_WITH_TIMEOUT(reported("n=2"), waitTimeoutMs);
    }

    // Ending a process says whether a signal went: an engine renderer is ended and its page
    // recovers; the program itself and another process of its own are left alone.
    void onlyAnEngineRendererIsEnded()
    {
        QProcess other;
        other.start("sleep", {"60"});
        QVERIFY(other.waitForStarted());
        QVERIFY(!RenderProcess::end(other.processId()));
        QVERIFY(!RenderProcess::end(::getpid()));
        QVERIFY(!other.waitForFinished(100));

        PortalFixture f;
        BrowserView* view = f.studyView();
        QVERIFY(load(view, f.portal().mainUrl("/courses.html")));
        QSignalSpy recovering(view->browserPage(), &BrowserPage::recovering);
        QVERIFY(RenderProcess::end(view->page()->renderProcessPid()));
        QTRY_COMPARE_WITH_TIMEOUT(recovering.count(), 1, waitTimeoutMs);
        other.kill();
        other.waitForFinished();
    }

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
        BrowserView* view1 = f.homeView();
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

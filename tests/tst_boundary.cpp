#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/renderprocess.h"
#include "portalfixture.h"
#include "signin/signin.h"
#include "study/continuousstudy.h"
#include "testenvironment.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <csignal>
#include <memory>
#include <vector>

using namespace fixture;

namespace
{

const QString userName = QStringLiteral("student");
const QString password = QStringLiteral("ombrix-demo");

// Stands in for the desktop's handlers of other schemes and records what reaches them.
class UrlHandler : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

bool anyRequestHolds(const demo::DemoPortal& portal, const QString& host, const QString& text)
{
    for (const demo::RecordedRequest& r : portal.requests()) {
        if (r.host != host)
            continue;
        const QStringList values = r.form.values() + r.query.values() + QStringList{r.path};
        for (const QString& value : values) {
            if (value.contains(text))
                return true;
        }
    }
    return false;
}

} // namespace

// Pages the program does not control, trying to get at the password or to steer the program.
class TestBoundary : public QObject
{
    Q_OBJECT

    static constexpr int hangTimeoutMs = 3 * waitTimeoutMs;

private slots:
    // A home-page frame opens a look-alike login page of another host in the study view; pressing
    // the sign-in button then signs in on the real login page and gives the look-alike nothing.
    void entriesReachOnlyTheLoginPage()
    {
        PortalFixture f;
        BrowserView* study = f.studyView();
        QVERIFY(load(f.homeView(), f.portal().mainUrl("/attack/open-foreign.html")));
        QTRY_VERIFY_WITH_TIMEOUT(study->url() == f.portal().foreignUrl("/gxlogin.html") &&
                                     study->isLoaded(),
                                 waitTimeoutMs);

        typeEntries(f, userName, password);
        f.control<QPushButton>(ObjectNames::signInButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(study->url().path() == "/welcome.html", waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.session().isSigningIn(), waitTimeoutMs);
        QVERIFY(f.requested("login", "/login"));
        for (const QString& entry : {userName, password})
            QVERIFY2(!anyRequestHolds(f.portal(), "foreign", entry), qPrintable(entry));
        QVERIFY(!f.requested("foreign", "/report") && !f.requested("foreign", "/login"));
    }

    void forgedReportsAreIgnored_data()
    {
        QTest::addColumn<QString>("view"); // where the forging page is shown
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("forgingHost");
        QTest::addColumn<int>("documents"); // documents the page really has

        QTest::newRow("top document") << "home"
                                      << "/attack/forge.html"
                                      << "main" << 1;
        QTest::newRow("cross-origin frame") << "home"
                                            << "/attack/forge-frame.html"
                                            << "foreign" << 2;
        QTest::newRow("another view") << "study"
                                      << "/attack/forge.html"
                                      << "main" << 1;
    }

    // Console lines under the injected scripts' names, from anywhere, are no reports: the window
    // stays, and no document completes that did not.
    void forgedReportsAreIgnored()
    {
        QFETCH(QString, view);
        QFETCH(QString, page);
        QFETCH(QString, forgingHost);
        QFETCH(int, documents);

        PortalFixture f;
        BrowserView* forging = view == "home" ? f.homeView() : f.studyView();
        QTRY_VERIFY_WITH_TIMEOUT(forging->isLoaded(), waitTimeoutMs);
        std::vector<std::unique_ptr<QSignalSpy>> closings;
        for (BrowserView* v : {f.homeView(), f.studyView(), f.popupView()})
            closings.push_back(
                std::make_unique<QSignalSpy>(v->browserPage(), &BrowserPage::windowClosing));
        QSignalSpy completes(forging->browserPage(), &BrowserPage::documentComplete);

        QVERIFY(load(forging, f.portal().mainUrl(page)));
        QTRY_VERIFY_WITH_TIMEOUT(f.requested(forgingHost, "/click/forge/tenth"), waitTimeoutMs);
        settle(forging);
        // The home page's own frames may still be refreshing as the page is opened: only the
        // forging page's documents count.
        const auto forgingPages =
            std::count_if(completes.cbegin(), completes.cend(), [&](const QList<QVariant>& report) {
                const QString path = report[0].toUrl().path();
                return path == page || path == "/forge.html";
            });
        QVERIFY2(forgingPages <= documents, qPrintable(QString::number(forgingPages)));
        for (const auto& closing : closings)
            QCOMPARE(closing->count(), 0);
        QVERIFY(f.window().isVisible());
    }

    // A chapter whose page blocks its process for good is got past: its calls go unanswered, the
    // process is ended and the lesson reloaded, and the chain of chapters goes on.
    void hungChapterIsGotPast()
    {
        PortalFixture f;
        BrowserView* study = f.studyView();
        ContinuousStudy watches(f.studyPage(), PortalWords(), 200);
        QSignalSpy hung(study->browserPage(), &BrowserPage::hung);
        // Quicker than the program's minute, as a test may be.
        study->browserPage()->setHangBound(std::chrono::seconds(20));
        QVERIFY(load(study, f.portal().mainUrl("/lesson/?count=4&hang=2")));
        watches.start();

        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "2"}}),
                                 waitTimeoutMs);
        QElapsedTimer blocked;
        blocked.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "3"}}),
                                 hangTimeoutMs);
        qInfo("from the blocking chapter to the next chapter click: %.1f s",
              double(blocked.elapsed()) / 1000);
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "4"}}),
                                 waitTimeoutMs);
        QCOMPARE(hung.count(), 1);
    }

    // A chapter that works for 25 s after each load is busy, not dead: it is waited for, never
    // killed and reloaded, and the chain goes on past it.
    void busyChapterIsWaitedFor()
    {
        PortalFixture f;
        BrowserView* study = f.studyView();
        ContinuousStudy watches(f.studyPage(), PortalWords(), 200);
        QSignalSpy hung(study->browserPage(), &BrowserPage::hung);
        QSignalSpy recovering(study->browserPage(), &BrowserPage::recovering);
        QVERIFY(load(study, f.portal().mainUrl("/lesson/?count=4&busy=2")));
        watches.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "4"}}),
                                 hangTimeoutMs);
        QCOMPARE(hung.count(), 0);
        QCOMPARE(recovering.count(), 0);
        QCOMPARE(f.requestCount("main", "/lesson/chapter"), 4); // each chapter once
    }

    // Only the engine's own render process is ever ended: never the program, nor another process
    // of the program's.
    void onlyTheEnginesProcessIsEnded()
    {
        PortalFixture f;
        BrowserView* study = f.studyView();
        QVERIFY(load(study, f.portal().mainUrl("/lesson/?count=2")));
        QVERIFY(RenderProcess::isEngineRenderer(study->page()->renderProcessPid()));
        QProcess other;
        other.start("sleep", {"60"});
        QVERIFY(other.waitForStarted());
        for (const qint64 pid : {qint64(::getpid()), qint64(1), other.processId(), qint64(0)})
            QVERIFY2(!RenderProcess::isEngineRenderer(pid), qPrintable(QString::number(pid)));
        other.kill();
        other.waitForFinished();
    }

    // A page process killed while a probe waits on it: the crash recovery brings the lesson back
    // and the watch goes on, without waiting for the probe's bound.
    void processKilledWhileAProbeWaits()
    {
        PortalFixture f;
        BrowserView* study = f.studyView();
        ContinuousStudy watches(f.studyPage(), PortalWords(), 200);
        QSignalSpy hung(study->browserPage(), &BrowserPage::hung);
        QSignalSpy recovering(study->browserPage(), &BrowserPage::recovering);
        QVERIFY(load(study, f.portal().mainUrl("/lesson/?count=4&hang=2")));
        watches.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "2"}}),
                                 waitTimeoutMs);

        QCOMPARE(::kill(pid_t(study->page()->renderProcessPid()), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(recovering.count(), 1, waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "4"}}),
                                 waitTimeoutMs);
        QCOMPARE(hung.count(), 0);
    }

    // What a page runs inside itself keeps working: a javascript: link aimed at another frame,
    // and frames made of data:, srcdoc and blob: documents.
    void pagesKeepTheirOwnScripts()
    {
        PortalFixture f;
        BrowserView* study = f.studyView();
        QVERIFY(load(study, f.portal().mainUrl("/attack/js-link.html")));
        for (const QString inlineFrame : {"data", "srcdoc", "blob"})
            QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/click/inline/" + inlineFrame),
                                     waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(study, "!!window.frames['left'].document.getElementById('jslink')").toBool(),
            waitTimeoutMs);
        evaluate(study, "window.frames['left'].document.getElementById('jslink').click()");
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/click/jslink/ran"), waitTimeoutMs);
    }

    // Links to other schemes go nowhere, and are never handed to the desktop.
    void otherSchemesAreRefused()
    {
        UrlHandler handler;
        for (const char* scheme : {"mailto", "file", "ombrix-test-scheme"})
            QDesktopServices::setUrlHandler(scheme, &handler, "open");
        PortalFixture f;
        BrowserView* study = f.studyView();
        const QUrl links = f.portal().mainUrl("/attack/schemes.html");
        QVERIFY(load(study, links));
        for (const char* link : {"mailto", "file", "custom"})
            evaluate(study, QStringLiteral("document.getElementById('%1').click()").arg(link));
        evaluate(study, "document.getElementById('web').click()");
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/click/schemes/web"), waitTimeoutMs);
        QCOMPARE(handler.opened, QList<QUrl>());
        for (const char* scheme : {"mailto", "file", "ombrix-test-scheme"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Every permission a page asks for is refused at once, none left pending.
    void permissionsAreDenied()
    {
        PortalFixture f;
        BrowserView* study = f.studyView();
        QVERIFY(load(study, f.portal().mainUrl("/attack/permissions.html")));
        evaluate(study, "document.getElementById('ask').click()");
        const auto outcomeOf = [&](const QString& what) {
            for (const QString& click : clicksOn(f.portal(), "permissions")) {
                if (click.startsWith(what + "-") && click != what + "-asked")
                    return click.mid(what.size() + 1);
            }
            return QString();
        };
        for (const QString what : {"camera", "location", "notifications", "clipboard"}) {
            QTRY_VERIFY2_WITH_TIMEOUT(!outcomeOf(what).isEmpty(), qPrintable(what), waitTimeoutMs);
            QVERIFY2(outcomeOf(what) != "granted", qPrintable(what + ": " + outcomeOf(what)));
        }
        for (const QString what : {"location", "notifications"})
            QCOMPARE(outcomeOf(what), QStringLiteral("denied"));
    }
};

OMBRIX_TEST_MAIN(TestBoundary)
#include "tst_boundary.moc"

#include "browser/browserpage.h"
#include "demoportal.h"
#include "portalfixture.h"
#include "session/lastlesson.h"
#include "session/studysession.h"
#include "testenvironment.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <memory>

using namespace fixture;

namespace
{

// A study session on a page of its own, with no window and no view: what the window would hand
// it, and nothing more.
struct Windowless {
    explicit Windowless(demo::DemoPortal::Options options)
        : portal(std::move(options)), page(new BrowserPage(&profile))
    {
        if (!portal.start())
            qFatal("the stand-in portal could not start");
        PortalSettings settings(portal.mainUrl("/"), portal.loginUrl("/gxlogin.html"), 0.01);
        settings.setWatchIntervalMs(quickWatchIntervalMs);
        const demo::DemoPortal::Options& demoUser = portal.options();
        session = std::make_unique<StudySession>(
            page.get(), settings, state.path(), CredentialsFile(state.filePath("boot.txt")),
            [demoUser] {
                return LoginForm::Entries{demoUser.userName, demoUser.password, {}};
            });
    }
    ~Windowless()
    {
        session.reset();
        page.reset();
    }

    bool open(const QUrl& url)
    {
        page->load(url);
        return waitUntil([&] { return page->isLoaded() && page->url() == url; });
    }

    demo::DemoPortal portal;
    QTemporaryDir state;
    QWebEngineProfile profile;
    std::unique_ptr<BrowserPage> page;
    std::unique_ptr<StudySession> session;
};

} // namespace

// What happens while a person studies, driven as the window drives it but with no window at all.
class TestStudySession : public QObject
{
    Q_OBJECT

private slots:
    // A lesson studied to its end: every click recorded, the lesson remembered for the next
    // start, and the notice once nothing more happens.
    void studiesALessonToItsEnd()
    {
        Windowless w(PortalFixture::quickOptions());
        QSignalSpy advanced(w.session.get(), &StudySession::chapterAdvanced);
        QSignalSpy stuck(w.session.get(), &StudySession::stuck);
        QSignalSpy states(w.session.get(), &StudySession::stateChanged);
        const QUrl lesson = w.portal.mainUrl("/lesson/?count=4");
        QVERIFY(w.open(lesson));

        w.session->startStudy();
        QCOMPARE(w.session->state(), StudySession::State::Running);
        QCOMPARE(states.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 3, waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(stuck.count(), 1, waitTimeoutMs);
        QVERIFY(stuck.first().first().toString().contains("没有进展"));
        QCOMPARE(highestChapterRequested(w.portal), 4);

        QCOMPARE(w.session->record()->entries().size(), 3);
        QCOMPARE(LastLesson(w.state.path()).url(), lesson);
        QVERIFY(!w.session->canResumeLastLesson()); // not signed in yet
    }

    // Signed out mid-lesson, the session signs in again by itself and goes on with the lesson;
    // once signed in, the lesson is offered after a restart and taken up where it was.
    void signsInAgainAndResumes()
    {
        Windowless w(PortalFixture::signedLessonsOptions());
        QSignalSpy offered(w.session.get(), &StudySession::lastLessonOffered);
        QVERIFY(w.open(w.portal.loginUrl("/gxlogin.html")));
        w.session->startSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(w.session->isSignedIn(), waitTimeoutMs);

        const QUrl lesson = w.portal.mainUrl("/lesson/?count=200");
        QVERIFY(w.open(lesson));
        QSignalSpy signedInAgain(w.session.get(), &StudySession::signedInAgain);
        w.session->startStudy();
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(w.portal) >= 3, waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!offered.isEmpty() && offered.last().first().toBool(),
                                 waitTimeoutMs);

        w.portal.signOutEveryone();
        QTRY_COMPARE_WITH_TIMEOUT(signedInAgain.count(), 1, waitTimeoutMs);
        const int reached = highestChapterRequested(w.portal);
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(w.portal) >= reached + 2, waitTimeoutMs);
        QCOMPARE(w.session->state(), StudySession::State::Running);
        QCOMPARE(w.page->url(), lesson);
    }
};

OMBRIX_TEST_MAIN(TestStudySession)
#include "tst_studysession.moc"

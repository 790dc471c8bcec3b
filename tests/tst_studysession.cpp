#include "browser/browserpage.h"
#include "browser/webaddress.h"
#include "demoportal.h"
#include "portalfixture.h"
#include "session/lastlesson.h"
#include "session/planrun.h"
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
        QCOMPARE(stuck.first().first().toDouble(), w.session->settings().stuckNoticeMinutes());
        QCOMPARE(highestChapterRequested(w.portal), 4);

        QCOMPARE(w.session->recordEntries().size(), 3);
        QCOMPARE(LastLesson(w.state.path()).url(), lesson);
        QVERIFY(!w.session->canResumeLastLesson()); // not signed in yet
    }

    // Signed out mid-lesson, the session signs in again by itself and goes on with the lesson;
    // once signed in, the lesson is offered after a restart and taken up where it was.
    void signsInAgainAndResumes()
    {
        Windowless w(PortalFixture::signedLessonsOptions());
        QSignalSpy signedIn(w.session.get(), &StudySession::signedInChanged);
        QSignalSpy signingIn(w.session.get(), &StudySession::signInRunningChanged);
        QVERIFY(w.open(w.portal.loginUrl("/gxlogin.html")));
        w.session->startSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(w.session->isSignedIn(), waitTimeoutMs);
        QCOMPARE(signedIn.count(), 1);
        QCOMPARE(signedIn.first().first().toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(signingIn.count(), 2, waitTimeoutMs);
        QVERIFY(!w.session->isSigningIn());

        const QUrl lesson = w.portal.mainUrl("/lesson/?count=200");
        QVERIFY(w.open(lesson));
        QSignalSpy signedInAgain(w.session.get(), &StudySession::signedInAgain);
        w.session->startStudy();
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(w.portal) >= 3, waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(w.session->canResumeLastLesson(), waitTimeoutMs);

        w.portal.signOutEveryone();
        QTRY_COMPARE_WITH_TIMEOUT(signedInAgain.count(), 1, waitTimeoutMs);
        const int reached = highestChapterRequested(w.portal);
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(w.portal) >= reached + 2, waitTimeoutMs);
        QCOMPARE(w.session->state(), StudySession::State::Running);
        QCOMPARE(w.page->url(), lesson);
        // Signed in again in the background: for the user, signed in all along.
        QCOMPARE(signedIn.count(), 1);
    }

    // The remembered password no longer works: the study pauses, and the session is signed out
    // and offers nothing until the user signs in again.
    void givesTheSignInBack()
    {
        Windowless w(PortalFixture::signedLessonsOptions());
        QVERIFY(w.open(w.portal.mainUrl("/")));
        w.portal.signInMainSessions();
        QVERIFY(
            CredentialsFile(w.state.filePath("boot.txt"))
                .write("student", "wrong", WebAddress::originOf(w.portal.loginUrl("/gxlogin.html")))
                .ok);
        QSignalSpy signedIn(w.session.get(), &StudySession::signedInChanged);
        QSignalSpy givenBack(w.session.get(), &StudySession::signInGivenBack);
        w.session->markSignedIn();
        QVERIFY(w.open(w.portal.mainUrl("/lesson/?count=200")));
        w.session->startStudy();
        QTRY_VERIFY_WITH_TIMEOUT(w.session->canResumeLastLesson(), waitTimeoutMs);

        w.portal.signOutEveryone();
        QTRY_COMPARE_WITH_TIMEOUT(givenBack.count(), 1, waitTimeoutMs);
        QCOMPARE(w.session->state(), StudySession::State::Paused);
        QVERIFY(!w.session->isSignedIn());
        QVERIFY(!w.session->canResumeLastLesson());
        QCOMPARE(signedIn.count(), 2);
        QCOMPARE(signedIn.last().first().toBool(), false);
    }

    // The plan run goes from each lesson not yet finished to the next, skipping those finished,
    // and ends once the last is; a lesson removed while it runs ends the run.
    void planRunGoesFromLessonToLesson()
    {
        const QTemporaryDir folder;
        StudyPlan plan(folder.path());
        const QList<QUrl> lessons{QUrl("http://portal.test/a"), QUrl("http://portal.test/b"),
                                  QUrl("http://portal.test/c")};
        for (const QUrl& lesson : lessons)
            QCOMPARE(plan.add(lesson.path(), lesson), QString());
        plan.setState(1, StudyPlan::LessonState::Finished);
        PlanRun run(&plan);
        QSignalSpy opened(&run, &PlanRun::lessonOpened);
        QSignalSpy finished(&run, &PlanRun::lessonFinished);
        QSignalSpy moved(&run, &PlanRun::moved);
        QSignalSpy completed(&run, &PlanRun::completed);
        QVERIFY(run.canStart() && !run.isRunning());

        run.start();
        QVERIFY(run.isRunning() && !run.canStart());
        QVERIFY(run.isStudying(QUrl("http://portal.test/a#chapter3")));
        QVERIFY(!run.isStudying(lessons.at(2)));
        QCOMPARE(plan.lessons().at(0).state, StudyPlan::LessonState::Studying);
        run.start(); // running already: nothing opens
        QCOMPARE(opened.count(), 1);

        run.finishLesson();
        QCOMPARE(plan.lessons().at(0).state, StudyPlan::LessonState::Finished);
        QVERIFY(run.isStudying(lessons.at(2)));
        run.finishLesson();
        QCOMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toInt(), 3);
        QVERIFY(!run.isRunning() && !run.canStart());
        const auto addresses = [](const QSignalSpy& spy) {
            QList<QUrl> seen;
            for (const QList<QVariant>& lesson : spy)
                seen << lesson.first().value<StudyPlan::Lesson>().address;
            return seen;
        };
        QCOMPARE(addresses(opened), (QList<QUrl>{lessons.at(0), lessons.at(2)}));
        QCOMPARE(addresses(finished), (QList<QUrl>{lessons.at(0), lessons.at(2)}));
        QCOMPARE(moved.first(), (QList<QVariant>{1, 3, "/a"}));
        QCOMPARE(moved.at(1), (QList<QVariant>{3, 3, "/c"}));
        QCOMPARE(moved.last(), (QList<QVariant>{0, 3, QString()}));

        plan.setState(2, StudyPlan::LessonState::NotStarted);
        run.start();
        plan.remove(2);
        QVERIFY(!run.isRunning() && !run.isStudying(lessons.at(2)));
        QVERIFY(!run.canStart());
    }
};

OMBRIX_TEST_MAIN(TestStudySession)
#include "tst_studysession.moc"

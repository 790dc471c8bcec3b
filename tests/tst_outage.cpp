#include "app/statusreport.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "settings/settingstable.h"
#include "testenvironment.h"

#include <QSignalSpy>

using namespace fixture;
using namespace std::chrono_literals;

namespace
{

void quicken(PortalFixture& f, double quietMinutes = 10)
{
    PortalSettings settings = f.settingsStore().settings();
    f.applySettings(
        PortalSettings(settings.portalHomeUrl(), settings.portalLoginUrl(), quietMinutes));
    f.quickenWatches();
    f.session().setLoadRetryTiming(quickRetryTiming());
}

// The notices go to the stand-in portal's phone address, in the address itself: what was sent is
// read off the requests, which the portal keeps even while it is out.
void sendNoticesToThePortal(PortalFixture& f)
{
    PortalSettings settings = f.settingsStore().settings();
    settings.setValue(SettingsTable::noticeUrl, QUrl(f.portal().mainUrl("/").toString() +
                                                     "notify?title={title}&text={text}"));
    f.applySettings(settings);
}

// The texts of the notices sent under `title`, oldest first. A notice sent while the portal is out
// may come twice: the network tries a dropped request once more.
QStringList noticesTitled(PortalFixture& f, const QString& title)
{
    QStringList texts;
    for (const demo::RecordedRequest& r : f.portal().requests()) {
        if (r.path == QLatin1String("/notify") && r.query.value("title") == title)
            texts << r.query.value("text");
    }
    return texts;
}

const QString outageTitle = QStringLiteral("门户无法访问");
const QString backTitle = QStringLiteral("门户已恢复");

QStringList textsOf(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts << arguments.first().toString();
    return texts;
}

// What a study of a long lesson, signed in, tells: its status texts, outages and returns, kept
// from before it starts.
struct WatchedStudy {
    explicit WatchedStudy(PortalFixture& f)
        : statusTexts(f.statusReport(), &StatusReport::textChanged),
          outage(&f.session(), &StudySession::portalOutage),
          back(&f.session(), &StudySession::portalBack)
    {
    }

    // Starts the study; false when the lesson did not load.
    static bool start(PortalFixture& f)
    {
        if (!loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=60")))
            return false;
        // Signed in, the portal takes the user back to the chapter reached.
        f.portal().signInMainSessions();
        f.session().startStudy();
        return true;
    }

    QSignalSpy statusTexts;
    QSignalSpy outage;
    QSignalSpy back;
};

} // namespace

// A night of study survives the portal going away: failed loads are tried again until the portal
// answers, and the study goes on by itself.
class TestOutage : public QObject
{
    Q_OBJECT

private slots:
    void lessonGoesOnByItselfAfterAnOutage()
    {
        PortalFixture f;
        quicken(f);
        sendNoticesToThePortal(f);
        WatchedStudy study(f);
        QVERIFY(WatchedStudy::start(f));
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) >= 2, waitTimeoutMs);

        f.portal().startOutage(10s);
        QTRY_VERIFY_WITH_TIMEOUT(!f.portal().isOut(), waitTimeoutMs);
        const int reachedBeforeReturn = f.portal().lastChapter(QStringLiteral("count=60"));
        QTRY_VERIFY_WITH_TIMEOUT(
            f.portal().lastChapter(QStringLiteral("count=60")) > reachedBeforeReturn + 1, 60000);

        QCOMPARE(f.session().state(), StudySession::State::Running);
        QVERIFY2(!textsOf(study.statusTexts)
                      .filter(QRegularExpression("门户无法访问（.*），\\d+ 秒后重试"))
                      .isEmpty(),
                 qPrintable(textsOf(study.statusTexts).join('\n')));
        QVERIFY2(!f.statusReport()->text().contains(QStringLiteral("门户无法访问")),
                 qPrintable(f.statusReport()->text()));
        QCOMPARE(study.outage.count(), 1);
        QCOMPARE(study.back.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(noticesTitled(f, backTitle).size(), 1, waitTimeoutMs);
        QVERIFY(!noticesTitled(f, outageTitle).isEmpty());
        QVERIFY2(noticesTitled(f, outageTitle).first().endsWith("门户恢复后自动继续学习。"),
                 qPrintable(noticesTitled(f, outageTitle).first()));
        QCOMPARE(noticesTitled(f, backTitle).first(), "门户已恢复访问，连续学习继续进行。");
    }

    // Before any study, the notices of an outage promise none.
    void outageWithoutAStudyPromisesNone()
    {
        PortalFixture f;
        quicken(f);
        sendNoticesToThePortal(f);
        QTRY_VERIFY_WITH_TIMEOUT(f.studyView()->isLoaded(), waitTimeoutMs);
        f.portal().startOutage(10s);
        f.studyPage()->triggerAction(QWebEnginePage::Reload);
        QTRY_VERIFY_WITH_TIMEOUT(!noticesTitled(f, outageTitle).isEmpty(), waitTimeoutMs);
        QVERIFY2(!noticesTitled(f, outageTitle).first().contains("学习"),
                 qPrintable(noticesTitled(f, outageTitle).first()));
        QTRY_COMPARE_WITH_TIMEOUT(noticesTitled(f, backTitle).size(), 1, waitTimeoutMs);
        QCOMPARE(noticesTitled(f, backTitle).first(), "门户已恢复访问。");
    }

    // A lesson whose page process ends shortly after every load is told as the portal's outage
    // is: in the status bar, then with a notice, and with its end once the page runs steadily;
    // the study stays started throughout.
    void aLessonThatKeepsCrashingIsToldAsAnOutage()
    {
        PortalFixture f;
        quicken(f);
        BrowserPage* page = f.studyView()->browserPage();
        page->setCrashRecoveryTiming(quickCrashTiming());
        sendNoticesToThePortal(f);
        WatchedStudy study(f);
        QVERIFY(WatchedStudy::start(f));

        for (int crashes = 0; study.outage.isEmpty() && crashes < 40; ++crashes)
            QVERIFY(crashAfterAnsweredCall(page));
        QCOMPARE(study.outage.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(noticesTitled(f, outageTitle).size(), 1, waitTimeoutMs);
        QVERIFY2(
            noticesTitled(f, outageTitle).first().contains(QStringLiteral("页面进程反复意外结束")),
            qPrintable(noticesTitled(f, outageTitle).first()));
        QVERIFY2(!textsOf(study.statusTexts)
                      .filter(QRegularExpression("（页面进程反复意外结束），\\d+ 秒后重试"))
                      .isEmpty(),
                 qPrintable(textsOf(study.statusTexts).join('\n')));

        QTRY_COMPARE_WITH_TIMEOUT(study.back.count(), 1, waitTimeoutMs);
        QVERIFY2(!f.statusReport()->text().contains(QStringLiteral("页面进程")),
                 qPrintable(f.statusReport()->text()));
        QCOMPARE(f.session().state(), StudySession::State::Running);
    }

    // An outage longer than the quiet time in the middle of the first lesson: each lesson is
    // finished only once it was studied to its last chapter.
    void planFinishesOnlyWhatWasStudied()
    {
        PortalFixture f;
        quicken(f, 0.05);
        for (const int course : {1, 2}) {
            QVERIFY(loadLesson(
                f.studyView(),
                f.portal().mainUrl(QStringLiteral("/lesson/?count=4&course=%1").arg(course))));
            QCOMPARE(f.session().addShownLessonToPlan(), QString());
        }
        f.portal().signInMainSessions();
        f.session().markSignedIn();
        QVERIFY(f.session().canStartPlan());
        QSignalSpy completed(&f.session(), &StudySession::planCompleted);
        f.portal().clearRequests();
        f.session().startPlan();
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) >= 2, waitTimeoutMs);
        f.portal().startOutage(12s);

        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 4 * waitTimeoutMs);
        for (const int course : {1, 2})
            QCOMPARE(f.portal().lastChapter(QStringLiteral("count=4&course=%1").arg(course)), 4);
    }
};

OMBRIX_TEST_MAIN(TestOutage)
#include "tst_outage.moc"

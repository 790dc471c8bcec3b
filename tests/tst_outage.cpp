#include "app/statusreport.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "portalfixture.h"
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

QStringList textsOf(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts << arguments.first().toString();
    return texts;
}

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
        QSignalSpy statusTexts(f.statusReport(), &StatusReport::textChanged);
        QSignalSpy outage(&f.session(), &StudySession::portalOutage);
        QSignalSpy back(&f.session(), &StudySession::portalBack);
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=60")));
        // Signed in, the portal takes the user back to the chapter reached.
        f.portal().signInMainSessions();
        f.session().startStudy();
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) >= 2, waitTimeoutMs);

        f.portal().startOutage(10s);
        QTRY_VERIFY_WITH_TIMEOUT(!f.portal().isOut(), waitTimeoutMs);
        const int reachedBeforeReturn = f.portal().lastChapter(QStringLiteral("count=60"));
        QTRY_VERIFY_WITH_TIMEOUT(
            f.portal().lastChapter(QStringLiteral("count=60")) > reachedBeforeReturn + 1, 60000);

        QCOMPARE(f.session().state(), StudySession::State::Running);
        QVERIFY2(!textsOf(statusTexts)
                      .filter(QRegularExpression("门户无法访问（.*），\\d+ 秒后重试"))
                      .isEmpty(),
                 qPrintable(textsOf(statusTexts).join('\n')));
        QVERIFY2(!f.statusReport()->text().contains(QStringLiteral("门户无法访问")),
                 qPrintable(f.statusReport()->text()));
        QCOMPARE(outage.count(), 1);
        QVERIFY(outage.first().first().toString().endsWith("门户恢复后自动继续学习。"));
        QCOMPARE(back.count(), 1);
        QCOMPARE(back.first().first().toString(), "门户已恢复访问，连续学习继续进行。");
    }

    // Before any study, the notices of an outage promise none.
    void outageWithoutAStudyPromisesNone()
    {
        PortalFixture f;
        quicken(f);
        QSignalSpy outage(&f.session(), &StudySession::portalOutage);
        QSignalSpy back(&f.session(), &StudySession::portalBack);
        QTRY_VERIFY_WITH_TIMEOUT(f.studyView()->isLoaded(), waitTimeoutMs);
        f.portal().startOutage(10s);
        f.studyPage()->triggerAction(QWebEnginePage::Reload);
        QTRY_COMPARE_WITH_TIMEOUT(outage.count(), 1, waitTimeoutMs);
        QVERIFY2(!outage.first().first().toString().contains("学习"),
                 qPrintable(outage.first().first().toString()));
        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, waitTimeoutMs);
        QCOMPARE(back.first().first().toString(), "门户已恢复访问。");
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
        QSignalSpy statusTexts(f.statusReport(), &StatusReport::textChanged);
        QSignalSpy outage(&f.session(), &StudySession::portalOutage);
        QSignalSpy back(&f.session(), &StudySession::portalBack);
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=60")));
        f.portal().signInMainSessions();
        f.session().startStudy();

        for (int crashes = 0; outage.isEmpty() && crashes < 40; ++crashes)
            QVERIFY(crashAfterAnsweredCall(page));
        QCOMPARE(outage.count(), 1);
        QVERIFY2(outage.first().first().toString().contains(QStringLiteral("页面进程反复意外结束")),
                 qPrintable(outage.first().first().toString()));
        QVERIFY2(!textsOf(statusTexts)
                      .filter(QRegularExpression("（页面进程反复意外结束），\\d+ 秒后重试"))
                      .isEmpty(),
                 qPrintable(textsOf(statusTexts).join('\n')));

        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, waitTimeoutMs);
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

#include "app/awaynotices.h"
#include "app/statusreport.h"
#include "portalfixture.h"
#include "session/lastlesson.h"
#include "session/studyplan.h"
#include "settings/accountfolders.h"
#include "settings/settingstable.h"
#include "study/studyrecord.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

using namespace fixture;

namespace
{

constexpr double quietMinutes = 0.05; // 3 s

// The window's study made quick, its quiet time short, the next chapter waiting for the media
// when `afterMedia`, the portal's words changed by `words`.
void quicken(PortalFixture& f, bool afterMedia = true, const QVariantMap& words = {})
{
    PortalSettings settings(f.settings().portalHomeUrl(), f.settings().portalLoginUrl(),
                            quietMinutes);
    settings.setValue(SettingsTable::advanceWhen,
                      QString::fromLatin1(afterMedia ? SettingsTable::advanceWhenMediaEnded
                                                     : SettingsTable::advanceWhenShown));
    for (auto word = words.cbegin(); word != words.cend(); ++word)
        settings.setValue(word.key(), word.value());
    f.applySettings(settings);
    f.quickenWatches();
}

QUrl mediaLesson(PortalFixture& f, const QString& query)
{
    return f.portal().mainUrl(QStringLiteral("/lesson/media/?") + query);
}

int chaptersServed(const demo::DemoPortal& portal, int n)
{
    int served = 0;
    for (const demo::RecordedRequest& r : portal.requests()) {
        if (r.path == QLatin1String("/lesson/media/chapter") &&
            r.query.value(QStringLiteral("n")).toInt() == n)
            ++served;
    }
    return served;
}

// What the lesson page kept of the page's own doings (see media-chapter.html).
QJsonArray keptByLesson(BrowserView* view, const QString& name)
{
    return QJsonDocument::fromJson(
               evaluate(view, QStringLiteral("JSON.stringify(window.%1 || [])").arg(name))
                   .toString()
                   .toUtf8())
        .array();
}

QStringList textsOf(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts << arguments.first().toString();
    return texts;
}

QList<StudyRecord::Entry> chapterEntries()
{
    QList<StudyRecord::Entry> chapters;
    for (const StudyRecord::Entry& entry : StudyRecord(AccountFolders().stateFolder()).entries()) {
        if (entry.kind == StudyRecord::Kind::Chapter)
            chapters << entry;
    }
    return chapters;
}

} // namespace

// Video courses: with the next chapter waiting for the media, each chapter is left only once its
// video or audio has played to its end, in the real engine against the stand-in portal's tracks.
class TestMediaLesson : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { fixture::forgetStudyState(); }

    // Three chapters of 3 s tracks, the second pausing halfway with the continue prompt: every
    // chapter is reached, none left before its track stood within a second of its end, the prompt
    // answered and the paused track played on. The status bar and the record follow. A track that
    // the page leaves unloaded until it is played, its duration unknown, is played and waited for;
    // a next chapter found by a control setting, in the lesson's own frame, is held back as its
    // link is.
    void leavesEachChapterOnceItsTrackEnded_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariantMap>("words");
        QTest::newRow("audio") << "" << QVariantMap();
        QTest::newRow("video") << "&tag=video" << QVariantMap();
        QTest::newRow("not started by the page") << "&start=0" << QVariantMap();
        QTest::newRow("next chapter by a control")
            << ""
            << QVariantMap{{SettingsTable::nextChapterControl, "text:进入下一章节"},
                           {SettingsTable::controlFrame,
                            demo::PortalLook::of(demo::Look::Usual).lessonFrame}};
    }
    void leavesEachChapterOnceItsTrackEnded()
    {
        QFETCH(QString, query);
        QFETCH(QVariantMap, words);
        PortalFixture f;
        quicken(f, true, words);
        QSignalSpy statusTexts(f.statusReport(), &StatusReport::textChanged);
        QSignalSpy answered(&f.session(), &StudySession::promptAnswered);
        QVERIFY(loadLesson(f.studyView(), mediaLesson(f, "count=3&seconds=3&prompt=2" + query)));
        f.session().startStudy();
        QTRY_COMPARE_WITH_TIMEOUT(chapterEntries().size(), 2, waitTimeoutMs);
        QCOMPARE(chaptersServed(f.portal(), 3), 1);

        QTRY_COMPARE_WITH_TIMEOUT(keptByLesson(f.studyView(), "mediaLeft").size(), 2,
                                  waitTimeoutMs);
        const QJsonArray left = keptByLesson(f.studyView(), "mediaLeft");
        for (const QJsonValue& chapter : left) {
            const QJsonObject track = chapter.toObject();
            QVERIFY2(track["played"].toInt() > 0 &&
                         track["position"].toDouble() >= track["duration"].toDouble() - 1,
                     QJsonDocument(track).toJson());
        }
        const QJsonArray prompts = keptByLesson(f.studyView(), "mediaPrompts");
        QCOMPARE(prompts.size(), 2);
        QVERIFY(prompts[1].toObject().contains("answeredAt"));
        QCOMPARE(answered.count(), 1);

        const QStringList shown = textsOf(statusTexts);
        QVERIFY2(!shown.filter("等待本节视频播放完，本节视频 0:0").isEmpty(),
                 qPrintable(shown.join('\n')));
        QVERIFY2(!shown.filter(" / 0:03").isEmpty(), qPrintable(shown.join('\n')));
        for (const StudyRecord::Entry& entry : chapterEntries())
            QVERIFY(entry.media.ended);
        double played = 0;
        for (const StudyRecord::Entry& entry :
             StudyRecord(AccountFolders().stateFolder()).entries())
            played += entry.media.seconds;
        QVERIFY2(played >= 5 && played <= 7, qPrintable(QString::number(played)));
    }

    // As shown, the chapters go by as ever, whatever their tracks do.
    void leavesAtOnceWhenShown()
    {
        PortalFixture f;
        quicken(f, false);
        QVERIFY(loadLesson(f.studyView(), mediaLesson(f, "count=3&seconds=60")));
        f.session().startStudy();
        QTRY_COMPARE_WITH_TIMEOUT(chaptersServed(f.portal(), 3), 1, waitTimeoutMs);
        for (const StudyRecord::Entry& entry : chapterEntries())
            QVERIFY(!entry.media.ended && entry.media.seconds == 0);
    }

    // A track longer than the quiet time is progress as it plays: the no-progress notice comes
    // only a quiet time after it ended, and a plan's lesson is finished no sooner.
    void longTrackIsProgress_data()
    {
        QTest::addColumn<bool>("inPlan");
        QTest::newRow("alone") << false;
        QTest::newRow("in a plan") << true;
    }
    void longTrackIsProgress()
    {
        QFETCH(bool, inPlan);
        constexpr int trackSeconds = 10;
        PortalFixture f;
        quicken(f);
        QSignalSpy stuck(&f.session(), &StudySession::stuck);
        QSignalSpy completed(&f.session(), &StudySession::planCompleted);
        const QUrl lesson = mediaLesson(f, QStringLiteral("count=1&seconds=%1").arg(trackSeconds));
        QElapsedTimer clock;
        if (inPlan) {
            QVERIFY(signInThroughThePanel(f));
            QVERIFY(loadLesson(f.studyView(), lesson));
            QCOMPARE(f.session().addShownLessonToPlan(), QString());
            clock.start();
            f.session().startPlan();
            QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 2 * waitTimeoutMs);
            QCOMPARE(stuck.count(), 0);
        } else {
            QVERIFY(loadLesson(f.studyView(), lesson));
            clock.start();
            f.session().startStudy();
            QTRY_COMPARE_WITH_TIMEOUT(stuck.count(), 1, 2 * waitTimeoutMs);
            QCOMPARE(stuck.first().at(1).value<StudySession::StuckCause>(),
                     StudySession::StuckCause::NothingToClick);
        }
        QVERIFY2(clock.elapsed() >= trackSeconds * 1000,
                 qPrintable(QString::number(clock.elapsed())));
    }

    // A chapter whose track's address answers 404 is never left; the status bar says why, and so
    // does the no-progress notice after the quiet time.
    void brokenTrackIsTold()
    {
        PortalFixture f;
        quicken(f);
        QSignalSpy stuck(&f.session(), &StudySession::stuck);
        QVERIFY(loadLesson(f.studyView(), mediaLesson(f, "count=2&broken=1")));
        f.session().startStudy();
        QTRY_VERIFY_WITH_TIMEOUT(f.statusReport()->text().contains("本节视频无法播放"),
                                 waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(stuck.count(), 1, waitTimeoutMs);
        const auto cause = stuck.first().at(1).value<StudySession::StuckCause>();
        QCOMPARE(cause, StudySession::StuckCause::MediaCannotPlay);
        QVERIFY(AwayNotices::stuckNotice(quietMinutes, cause).contains("本节视频无法播放"));
        QVERIFY2(f.statusReport()->text().contains("本节视频无法播放"),
                 qPrintable(f.statusReport()->text()));
        QCOMPARE(chaptersServed(f.portal(), 2), 0);
    }

    // A page whose own world says its track has long ended, through the media prototypes' getters,
    // is not believed: the study waits for the track itself.
    void pageThatLiesIsNotBelieved()
    {
        PortalFixture f;
        quicken(f);
        QVERIFY(loadLesson(f.studyView(), mediaLesson(f, "count=2&seconds=60&lies=1")));
        QCOMPARE(evaluate(f.studyView(), "frames[0].document.getElementById('track').ended"),
                 QVariant(true));
        QSignalSpy ticks(f.session().findChild<QTimer*>("Timer3"), &QTimer::timeout);
        f.session().startStudy();
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 15, waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.statusReport()->text().contains("等待本节视频播放完"),
                                 waitTimeoutMs);
        QCOMPARE(chaptersServed(f.portal(), 2), 0);
    }
};

OMBRIX_TEST_MAIN(TestMediaLesson)
#include "tst_medialesson.moc"

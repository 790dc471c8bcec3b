#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/statusreport.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "testenvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>

using namespace fixture;

namespace
{

using State = StudySession::State;

// Checks only the shape of a time, not its range: 99:99:99 would match too.
const QString clockPattern = QStringLiteral("\\d\\d:\\d\\d:\\d\\d");

bool matches(const QString& text, const QString& pattern)
{
    // The pattern must cover the whole text, so a leftover prefix or suffix fails the match.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

} // namespace

// The status bar's words: what the program is doing now.
class TestStatusReport : public QObject
{
    Q_OBJECT

private slots:
    // Where the study waits for the chapter's video, the status bar says where the video stands,
    // that the next chapter waits for it, or that it cannot play; a video moving on ends a stuck
    // notice, as a click does.
    void mediaGoBeforeTheTally()
    {
        StatusReport report;
        report.studyStateChanged(State::Running);
        const QString tally = "已进入下一章节 0 次，已回答提示 0 次";
        LessonMedia::Answer media{.read = true, .media = 1, .position = 723.6, .duration = 2710};
        const struct {
            LessonMedia::Answer media;
            bool waiting;
            QString expected;
        } steps[] = {
            {media, true, "连续学习中：等待本节视频播放完，本节视频 12:03 / 45:10；" + tally},
            {media, false, "连续学习中：本节视频 12:03 / 45:10；" + tally},
            {{.read = true, .media = 1, .position = 3723, .duration = 7200},
             false,
             "连续学习中：本节视频 1:02:03 / 2:00:00；" + tally},
            {{.read = true, .media = 1, .failing = true},
             true,
             "连续学习中：本节视频无法播放；" + tally},
            {{}, false, "连续学习中：" + tally},
        };
        for (const auto& step : steps) {
            report.lessonMediaRead(step.media, step.waiting);
            QCOMPARE(report.text(), step.expected);
        }
        report.studyStuck("连续学习已 10 分钟没有进展");
        media.moved = true;
        report.lessonMediaRead(media, true);
        QVERIFY2(!report.text().contains("没有进展"), qPrintable(report.text()));
    }

    // The words follow what runs, a running sign-in first; a click ends a stuck notice; where the
    // study plan is goes before the study's words.
    void statusReportFollowsWhatRuns()
    {
        StatusReport report;
        QSignalSpy changed(&report, &StatusReport::textChanged);
        // Each arg() fills the lowest marker left, so tally.arg(2).arg(1) reads as two chapters
        // and one prompt.
        const QString tally = "已进入下一章节 %1 次，已回答提示 %2 次，最近一次 " + clockPattern;
        // Each step starts from the state the earlier ones left. The chapter that advances during
        // the sign-in is counted at once but shown only afterwards, when the tally goes from 1 to
        // 2. The stuck notice outlasts a pause and returns on resuming, until an answered prompt
        // ends it. A second sign-in counts from attempt 1 again, and a plan position of 0 takes
        // the plan's words away.
        const struct {
            std::function<void()> event;
            QString expected; // a pattern
        } steps[] = {
            {[] {}, "就绪"},
            {[&] { report.studyStateChanged(State::Running); },
             "连续学习中：已进入下一章节 0 次，已回答提示 0 次"},
            {[&] { report.chapterAdvanced(); }, "连续学习中：" + tally.arg(1).arg(0)},
            {[&] { report.promptAnswered(); }, "连续学习中：" + tally.arg(1).arg(1)},
            {[&] { report.signInRunningChanged(true); }, "正在登录：第 1 次尝试"},
            {[&] { report.signInAttempted(1); }, "正在登录：第 1 次尝试"},
            {[&] { report.signInAttempted(2); }, "正在登录：第 2 次尝试"},
            {[&] { report.chapterAdvanced(); }, "正在登录：第 2 次尝试"},
            {[&] { report.signInRunningChanged(false); }, "连续学习中：" + tally.arg(2).arg(1)},
            {[&] { report.studyStateChanged(State::Paused); },
             "连续学习已暂停：" + tally.arg(2).arg(1)},
            {[&] { report.studyStateChanged(State::Running); },
             "连续学习中：" + tally.arg(2).arg(1)},
            {[&] { report.studyStuck("没有进展。"); }, "没有进展。（" + tally.arg(2).arg(1) + "）"},
            {[&] { report.studyStateChanged(State::Paused); },
             "连续学习已暂停：" + tally.arg(2).arg(1)},
            {[&] { report.studyStateChanged(State::Running); },
             "没有进展。（" + tally.arg(2).arg(1) + "）"},
            {[&] { report.promptAnswered(); }, "连续学习中：" + tally.arg(2).arg(2)},
            {[&] { report.planMoved(2, 5, "安全生产"); },
             "学习计划：第 2/5 门 安全生产 — 连续学习中：" + tally.arg(2).arg(2)},
            {[&] { report.signInRunningChanged(true); }, "正在登录：第 1 次尝试"},
            {[&] { report.signInRunningChanged(false); },
             "学习计划：第 2/5 门 安全生产 — 连续学习中：" + tally.arg(2).arg(2)},
            {[&] { report.planMoved(0, 5, QString()); }, "连续学习中：" + tally.arg(2).arg(2)},
        };
        // The first step has an empty event and so checks the initial words, before any signal has
        // been sent.
        for (const auto& step : steps) {
            step.event();
            QVERIFY2(matches(report.text(), step.expected), qPrintable(report.text()));
            if (!changed.isEmpty())
                QCOMPARE(changed.last().first().toString(), report.text());
        }
        // The clock may have moved on a second since the last event: a text ending in 10:00:00
        // still passes at 10:00:01.
        QVERIFY(report.text().endsWith(QTime::currentTime().toString("HH:mm:ss")) ||
                report.text().endsWith(QTime::currentTime().addSecs(-1).toString("HH:mm:ss")));
    }

    // The window's status bar follows a sign-in, then counts a chain of chapters.
    void statusBarFollowsSignInAndStudy()
    {
        PortalFixture f;
        QVERIFY(f.control<QStatusBar>(ObjectNames::statusBar));
        auto* status = f.control<QLabel>(ObjectNames::statusText);
        QVERIFY(f.control<QStatusBar>(ObjectNames::statusBar)->isAncestorOf(status));
        QCOMPARE(status->text(), QStringLiteral("就绪"));

        QStringList shown;
        connect(f.statusReport(), &StatusReport::textChanged,
                [&](const QString& text) { shown << text; });
        QVERIFY(load(f.studyView(), f.portal().loginUrl("/gxlogin.html")));
        typeEntries(f, "student", "ombrix-demo");
        f.control<QPushButton>(ObjectNames::signInButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && !f.session().isSigningIn(), waitTimeoutMs);
        QCOMPARE(shown.first(), QStringLiteral("正在登录：第 1 次尝试"));
        QCOMPARE(status->text(), QStringLiteral("就绪"));

        f.quickenWatches();
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/lesson/?count=4")));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            matches(status->text(),
                    "连续学习中：已进入下一章节 3 次，已回答提示 0 次，最近一次 " + clockPattern),
            waitTimeoutMs);
    }
};

OMBRIX_TEST_MAIN(TestStatusReport)
#include "tst_statusreport.moc"

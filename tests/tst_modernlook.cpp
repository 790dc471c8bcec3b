#include "app/objectnames.h"
#include "browser/browserview.h"
#include "portal/lessontick.h"
#include "portal/portalwordsfromsettings.h"
#include "portalfixture.h"
#include "testenvironment.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <qcoro/qcorotask.h>

using namespace fixture;

// The stand-in portal's modern look, with ombrix set up for it in its settings: a login form of
// named boxes and a <button>, found by selectors and text:…, and lessons whose page turns the
// chapters in its frame by 上一页 and 下一页 above it (a <div onclick> for odd chapters, a
// <button> for even ones), drawing a new frame for each, and asks at the third chapter, in a box
// of its own, whether to go on.
class TestModernLook : public QObject
{
    Q_OBJECT

    using Step = LessonTick::Step;

    static demo::DemoPortal::Options modernLook()
    {
        demo::DemoPortal::Options options = PortalFixture::quickOptions();
        options.look = demo::Look::Modern;
        return options;
    }

    static PortalWords looksWords(PortalFixture& f)
    {
        return portalWordsFromSettings(f.settingsFor(f.portal().look()));
    }

    // The chapters the lesson frame was asked for, in their order.
    static QList<int> chaptersRequested(const demo::DemoPortal& portal)
    {
        QList<int> chapters;
        for (const demo::RecordedRequest& r : portal.requests()) {
            if (r.path == QLatin1String("/lesson/chapter"))
                chapters << r.query.value(QStringLiteral("n")).toInt();
        }
        return chapters;
    }

private slots:
    // Signed in through the panel and studying through the window with the look's words: every
    // chapter in its turn, by the <div> and by the <button>, the continue box answered on the
    // way, and nothing more once the last chapter shows; 上一页, which would keep the study
    // from its end, is never pressed.
    void signInAndStudyToTheEnd()
    {
        PortalFixture f(modernLook());
        f.restartWindow(f.settingsFor(f.portal().look()));
        QVERIFY(signInThroughThePanel(f));
        QVERIFY(f.session().isSignedIn());

        f.quickenWatches();
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=4")));
        QSignalSpy advanced(&f.session(), &StudySession::chapterAdvanced);
        QSignalSpy answered(&f.session(), &StudySession::promptAnswered);
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "4"}}),
                                 waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 3, waitTimeoutMs);
        QCOMPARE(answered.count(), 1);
        QCOMPARE(clicksOn(f.portal(), "dialog"), QStringList{"continue"});

        QSignalSpy ticks(f.window().findChild<QTimer*>("Timer3"), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 5, waitTimeoutMs);
        QCOMPARE(chaptersRequested(f.portal()), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(advanced.count(), 3);
        QVERIFY(clicksOn(f.portal(), "pager").isEmpty());
    }

    void oneTickOnTheFirstChapter_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("controlFrame");
        QTest::addColumn<Step>("step");
        QTest::newRow("text:, a <div> holding a <span>") << "text:下一页" << 0 << Step::Pressed;
        QTest::newRow("text:, blanks") << "text: 下 一 页 " << 0 << Step::Pressed;
        QTest::newRow("id, in another case") << "NEXTPAGE" << 0 << Step::Pressed;
        QTest::newRow("selector") << ".pager .pager-next" << 0 << Step::Pressed;
        QTest::newRow("selector matching a hidden control")
            << "#nextPageButton" << 0 << Step::Absent;
        QTest::newRow("text: of a hidden control") << "text:上一页" << 0 << Step::Absent;
        QTest::newRow("selector matching nothing") << "#no-such-control" << 0 << Step::Absent;
        QTest::newRow("selector the engine refuses") << "a:no-such-class" << 0 << Step::Failed;
        QTest::newRow("looked for in the chapter's frame") << "text:下一页" << 1 << Step::Absent;
        QTest::newRow("a frame the page does not have") << "text:下一页" << 5 << Step::Failed;
        // Left empty, the usual words are looked for in the chapter's frame alone.
        QTest::newRow("empty") << "" << 0 << Step::Absent;
    }

    // One tick on a lesson's first chapter, whose 下一页 is a <div onclick> in the page above the
    // chapter's frame, with the next-chapter control set so; only a press asks for chapter 2.
    void oneTickOnTheFirstChapter()
    {
        QFETCH(QString, control);
        QFETCH(int, controlFrame);
        QFETCH(Step, step);
        PortalFixture f(modernLook());
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=3")));
        PortalWords words = looksWords(f);
        words.nextChapterControl = control;
        words.controlFrame = controlFrame;

        const LessonTick::Answer answer = QCoro::waitFor(LessonTick::ask(f.studyPage(), words));
        QCOMPARE(answer.reading, LessonTick::Reading::Read);
        QCOMPARE(answer.nextChapter, step);
        QCOMPARE(answer.restartPrompt, Step::Absent);
        QCOMPARE(answer.continuePrompt, controlFrame == 5 ? Step::Failed : Step::Absent);
        if (step == Step::Pressed) {
            QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "2"}}),
                                     waitTimeoutMs);
        } else {
            settle(f.studyView());
            QCOMPARE(highestChapterRequested(f.portal()), 1);
        }
        QVERIFY(clicksOn(f.portal(), "pager").isEmpty());
    }

    // A control inside another of the same text, both clickable: the inner one is pressed, and
    // the click reaches the outer one through it.
    void innermostControlIsPressed()
    {
        PortalFixture f(modernLook());
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/case/control-nested")));
        const LessonTick::Answer answer =
            QCoro::waitFor(LessonTick::ask(f.studyPage(), looksWords(f)));
        QCOMPARE(answer.nextChapter, Step::Pressed);
        const auto clicked = [&] {
            QStringList seen = clicksOn(f.portal(), "control-nested");
            seen.sort();
            return seen;
        };
        QTRY_COMPARE_WITH_TIMEOUT(clicked(), (QStringList{"inner", "outer"}), waitTimeoutMs);
    }

    // The press draws a new chapter frame, whose first document is empty: the tick right after
    // leaves the lesson alone, as the page that holds the control was pressed moments ago, where
    // a second press would skip a chapter. Later ticks press the <button>, then the continue box
    // (while it shows, 下一页 does not), each once.
    void pressedControlsAreHeld()
    {
        PortalFixture f(modernLook());
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=4")));
        const PortalWords words = looksWords(f);
        const auto tick = [&] { return QCoro::waitFor(LessonTick::ask(f.studyPage(), words)); };

        QCOMPARE(tick().nextChapter, Step::Pressed);
        QCOMPARE(tick().reading, LessonTick::Reading::PressedMomentsAgo);
        LessonTick::Answer answer;
        QVERIFY(waitUntil([&] {
            answer = tick();
            return answer.reading == LessonTick::Reading::Read;
        }));
        QCOMPARE(answer.nextChapter, Step::Pressed);
        // The frame drawn anew is the lesson's first frame still.
        QVERIFY(answer.titles.chapter.endsWith(QStringLiteral("第2章")));
        QVERIFY(waitUntil([&] {
            answer = tick();
            return answer.reading == LessonTick::Reading::Read;
        }));
        QCOMPARE(answer.nextChapter, Step::Absent);
        QCOMPARE(answer.continuePrompt, Step::Pressed);
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "dialog"), QStringList{"continue"},
                                  waitTimeoutMs);
        QCOMPARE(chaptersRequested(f.portal()), (QList<int>{1, 2, 3}));
    }
};

OMBRIX_TEST_MAIN(TestModernLook)
#include "tst_modernlook.moc"

#include "app/mainwindow.h"
#include "browser/browserview.h"
#include "portal/greeting.h"
#include "portal/lessontick.h"
#include "portal/signedinlink.h"
#include "portalfixture.h"
#include "testenvironment.h"

#include <QSignalSpy>
#include <qcoro/qcorotask.h>

using namespace fixture;

// What knows the portal's mark-up, on the stand-in portal's pages: the lesson tick, the greeting
// and the signed-in link.
class TestPortal : public QObject
{
    Q_OBJECT

public:
    enum class Action { NextChapter, RestartPrompt, Continue };
    Q_ENUM(Action)

private:
    using Step = LessonTick::Step;

    // A text no page of the stand-in portal holds.
    static QString nowhere() { return QStringLiteral("\u2603 nowhere \u2603"); }

    // Words with which a tick looks for nothing.
    static PortalWords wordsForNothing()
    {
        PortalWords words;
        words.nextChapterText = words.restartPromptText = words.continuePromptText = nowhere();
        return words;
    }

    // Words with which a tick tries `action` and nothing else. The continue link is tried on any
    // readable lesson, whatever its texts say; the other two links are their own markers.
    static PortalWords wordsForOnly(Action action)
    {
        const PortalWords usual;
        PortalWords words = wordsForNothing();
        switch (action) {
        case Action::NextChapter:
            words.nextChapterText = usual.nextChapterText;
            break;
        case Action::RestartPrompt:
            words.restartPromptText = usual.restartPromptText;
            break;
        case Action::Continue:
            words.continuePromptText = QStringLiteral("<body");
            break;
        }
        return words;
    }

    // Whether a tick sees `marker` in the lesson's mark-up: the continue prompt's marker, with a
    // link text no page holds, so that nothing is pressed.
    static bool tickSees(BrowserPage* page, const QString& marker)
    {
        PortalWords words = wordsForNothing();
        words.continuePromptText = marker;
        words.continueLinkText = nowhere();
        const LessonTick::Answer answer = QCoro::waitFor(LessonTick::ask(page, words));
        return answer.continuePrompt != Step::Absent;
    }

    // The test's own search of the lesson frame's mark-up in any case, in the page's world.
    static bool frameMarkupContains(BrowserView* view, const QString& marker)
    {
        return evaluate(view, QStringLiteral("window.frames[0].document.body.outerHTML"
                                             ".toLowerCase().indexOf(%1) >= 0")
                                  .arg(QLatin1Char('"') + marker.toLower() + QLatin1Char('"')))
            .toBool();
    }

private slots:
    void tickSearchesTheLessonFrame()
    {
        PortalFixture f;
        BrowserView* view2 = f.studyView();
        BrowserPage* page = f.studyPage();

        // A page without frames holds no lesson, whatever its own text says.
        QTRY_VERIFY_WITH_TIMEOUT(view2->isLoaded(), waitTimeoutMs);
        QVERIFY(!tickSees(page, ""));
        QVERIFY(!tickSees(page, "登录"));
        QCOMPARE(QCoro::waitFor(LessonTick::ask(page, PortalWords())).reading,
                 LessonTick::Reading::Unreadable);

        QVERIFY(loadLesson(view2, f.portal().mainUrl("/lesson/case/prompt-shown")));
        // The answer agrees with a search of the frame's whole mark-up.
        for (const QString marker : {"重新学习", "newmash", "NEWMASH", "进入下一章节", "<a "}) {
            QCOMPARE(tickSees(page, marker), frameMarkupContains(view2, marker));
        }
        // Mark-up is searched: attribute values count, in any case.
        QVERIFY(tickSees(page, "newmash"));
        QVERIFY(tickSees(page, "NEWMASH"));
        // Only the first frame is searched, never the top-level document.
        QVERIFY(!tickSees(page, "<frameset"));

        // Texts count wherever the mark-up has them, and only there: in attribute names and
        // values, comments, element names, template contents and adjacent text nodes, not across
        // elements, and escaped as the mark-up writes them.
        evaluate(view2, "(function () {"
                        "  const doc = window.frames[0].document;"
                        "  const box = doc.createElement('div');"
                        "  box.innerHTML = '<span title=\"属性里的字\">x</span><!--注释里的字-->"
                        "<b>分开</b><i>的字</i><template><p>模板里的字</p></template>"
                        "<自定元素></自定元素><p>甲&amp;乙 丙&nbsp;丁</p>';"
                        "  box.setAttribute('属性名', '');"
                        "  box.appendChild(doc.createTextNode('相邻'));"
                        "  box.appendChild(doc.createTextNode('文本'));"
                        "  doc.body.appendChild(box);"
                        "})()");
        for (const QString marker :
             {"属性里的字", "注释里的字", "模板里的字", "自定元素", "属性名", "相邻文本"}) {
            QVERIFY2(tickSees(page, marker), qPrintable(marker));
            QVERIFY(frameMarkupContains(view2, marker));
        }
        for (const QString marker :
             {"分开的字", "没有的字", "甲&乙", "甲&amp;乙", "丙\u00a0丁", "丙&nbsp;丁", "乙 丙"}) {
            QCOMPARE(tickSees(page, marker), frameMarkupContains(view2, marker));
        }
        QVERIFY(!tickSees(page, "分开的字"));

        // The page's own world cannot change what the tick sees.
        evaluate(
            view2,
            "String.prototype.indexOf = function () { return -1; };"
            "Object.defineProperty(HTMLElement.prototype, 'outerHTML', {get() { return ''; }});");
        QVERIFY(tickSees(page, "newmash"));
    }

    void greetingIsReadFromTheText()
    {
        PortalFixture f;
        BrowserView* view2 = f.studyView();
        QVERIFY(load(view2, f.portal().mainUrl("/greeting-in-attribute.html")));
        QVERIFY(!QCoro::waitFor(Greeting::ask(view2->browserPage(), PortalWords())));
        PortalWords wordsInTheText;
        wordsInTheText.greetingText = QStringLiteral("欢迎");
        QVERIFY(QCoro::waitFor(Greeting::ask(view2->browserPage(), wordsInTheText)));

        f.portal().signInMainSessions();
        QVERIFY(load(view2, f.portal().mainUrl("/welcome.html")));
        QVERIFY(QCoro::waitFor(Greeting::ask(view2->browserPage(), PortalWords())));
    }

    // With the portal's own words, one tick presses what the lesson shows, and tells what it did
    // and, only when it pressed, the titles from before the press.
    void tickAnswersWhatItDid_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<Step>>("steps"); // next chapter, restart prompt, continue prompt
        QTest::addColumn<QString>("clicked");   // empty: nothing may be clicked

        const Step absent = Step::Absent;
        const Step pressed = Step::Pressed;
        QTest::newRow("next") << "next" << QList<Step>{pressed, absent, absent} << "link";
        QTest::newRow("next, more words")
            << "next-with-words" << QList<Step>{Step::LinkMissing, absent, absent} << "";
        QTest::newRow("restart") << "prompt-shown" << QList<Step>{absent, pressed, absent}
                                 << "before";
        QTest::newRow("box hidden")
            << "prompt-hidden" << QList<Step>{absent, Step::PromptBoxHidden, absent} << "";
        QTest::newRow("continue") << "continue" << QList<Step>{absent, absent, pressed} << "link";
        QTest::newRow("nothing in the frame")
            << "next-top-only" << QList<Step>{absent, absent, absent} << "";
    }

    void tickAnswersWhatItDid()
    {
        QFETCH(QString, page);
        QFETCH(QList<Step>, steps);
        QFETCH(QString, clicked);

        PortalFixture f;
        const QUrl lesson = f.portal().mainUrl("/lesson/case/" + page);
        QVERIFY(loadLesson(f.studyView(), lesson));
        const LessonTick::Answer answer =
            QCoro::waitFor(LessonTick::ask(f.studyPage(), PortalWords()));
        QCOMPARE(answer.reading, LessonTick::Reading::Read);
        QCOMPARE((QList<Step>{answer.nextChapter, answer.restartPrompt, answer.continuePrompt}),
                 steps);
        if (clicked.isEmpty()) {
            QCOMPARE(answer.titles.chapter, QString());
            QCOMPARE(answer.titles.address, QString());
            QCOMPARE(clicksOn(f.portal(), page), QStringList());
            return;
        }
        QCOMPARE(answer.titles.lesson, f.studyView()->page()->title());
        QCOMPARE(answer.titles.chapter, QStringLiteral("培训学习平台 - 第1章"));
        QCOMPARE(answer.titles.address, lesson.toString());
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), page), QStringList{clicked}, waitTimeoutMs);
    }

    // A document pressed moments ago is left alone while what its press asked for comes; one
    // whose presses lead nowhere is pressed again after that.
    void pressedDocumentIsHeld()
    {
        PortalFixture f;
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/case/both")));
        const auto tick = [&f] { return QCoro::waitFor(LessonTick::ask(f.studyPage(), {})); };
        QCOMPARE(tick().continuePrompt, Step::Pressed);
        QCOMPARE(tick().reading, LessonTick::Reading::PressedMomentsAgo);
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "both").size(), 2, waitTimeoutMs);
        QVERIFY(waitUntil([&] { return tick().reading == LessonTick::Reading::Read; }));
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "both").size(), 4, waitTimeoutMs);
    }

    // The lesson may be the page itself, and the signed-in link may be looked for in any frame.
    void framesAreTheWordsOwn()
    {
        PortalFixture f;
        BrowserPage* page = f.studyPage();
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/lesson/casebody/next")));
        QCOMPARE(QCoro::waitFor(LessonTick::ask(page, PortalWords())).reading,
                 LessonTick::Reading::Unreadable);
        PortalWords pageItself;
        pageItself.lessonFrame = 0;
        QCOMPARE(QCoro::waitFor(LessonTick::ask(page, pageItself)).nextChapter, Step::Pressed);
        QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), "next"), QStringList{"link"}, waitTimeoutMs);

        f.portal().signInMainSessions();
        BrowserPage* home = f.homeView()->browserPage();
        QVERIFY(load(f.homeView(), f.portal().mainUrl("/")));
        QSignalSpy answers(home, &BrowserPage::watchAnswered);
        // A new watch tells its answer for the document shown at once, even one told before.
        const auto watchTells = [&](const PortalWords& words, bool shown) {
            answers.clear();
            SignedInLink::watch(home, words);
            return waitUntil(
                [&] { return !answers.isEmpty() && answers.last().first() == QVariant(shown); });
        };
        QVERIFY(watchTells(PortalWords(), true));
        PortalWords anyFrame;
        anyFrame.signedInFrame = 0;
        QVERIFY(watchTells(anyFrame, true));
        PortalWords otherFrame;
        otherFrame.signedInFrame = 3;
        QVERIFY(watchTells(otherFrame, false));
    }

    // A text of the words counts whatever its case and the blanks around it, on the page's side
    // as on its own: in the tick's search of the mark-up and its link, the greeting and the
    // signed-in link.
    void wordsMatchInAnyCaseAndTrimmed()
    {
        PortalFixture f;
        BrowserView* view2 = f.studyView();
        PortalWords next = wordsForNothing();
        next.nextChapterText = QStringLiteral(" Next Chapter ");
        for (const QString page : {"next-small-letters", "next-capitals"}) {
            QVERIFY(loadLesson(view2, f.portal().mainUrl("/lesson/case/" + page)));
            QCOMPARE(QCoro::waitFor(LessonTick::ask(f.studyPage(), next)).nextChapter,
                     Step::Pressed);
            QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), page), QStringList{"link"},
                                      waitTimeoutMs);
        }

        f.portal().signInMainSessions();
        QVERIFY(load(view2, f.portal().mainUrl("/welcome.html")));
        PortalWords greeting;
        greeting.greetingText = QStringLiteral("\tSTUDENT ");
        QVERIFY(QCoro::waitFor(Greeting::ask(view2->browserPage(), greeting)));

        BrowserPage* home = f.homeView()->browserPage();
        QVERIFY(load(f.homeView(), f.portal().mainUrl("/")));
        QSignalSpy answers(home, &BrowserPage::watchAnswered);
        PortalWords link;
        link.signedInLinkText = QStringLiteral(" 学习课程 ");
        SignedInLink::watch(home, link);
        QVERIFY(waitUntil(
            [&] { return !answers.isEmpty() && answers.last().first() == QVariant(true); }));
    }

    void actionsClickOnlyTheRightElement_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("clicked"); // empty: nothing may be clicked

        const Action next = Action::NextChapter;
        const Action restart = Action::RestartPrompt;
        const Action go = Action::Continue;
        QTest::newRow("next") << "next" << next << "link";
        QTest::newRow("next, more words") << "next-with-words" << next << "";
        QTest::newRow("next, twice") << "next-twice" << next << "first";
        QTest::newRow("next, top document only") << "next-top-only" << next << "";
        QTest::newRow("restart, box shown") << "prompt-shown" << restart << "before";
        QTest::newRow("restart, box hidden") << "prompt-hidden" << restart << "";
        QTest::newRow("continue, box hidden") << "prompt-hidden" << go << "";
        QTest::newRow("restart, NONE in capitals") << "prompt-caps" << restart << "before";
        QTest::newRow("restart, none in text") << "prompt-word-in-text" << restart << "";
        QTest::newRow("restart, no box") << "prompt-no-box" << restart << "before";
        QTest::newRow("restart link first") << "restart-first" << restart << "";
        QTest::newRow("continue") << "continue" << go << "link";
        QTest::newRow("restart on a continue page") << "continue" << restart << "";
        QTest::newRow("continue on a restart page") << "prompt-shown" << go << "";
    }

    void actionsClickOnlyTheRightElement()
    {
        QFETCH(QString, page);
        QFETCH(Action, action);
        QFETCH(QString, clicked);

        PortalFixture f;
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/case/" + page)));
        const LessonTick::Answer answer =
            QCoro::waitFor(LessonTick::ask(f.studyPage(), wordsForOnly(action)));
        const Step step = action == Action::NextChapter     ? answer.nextChapter
                          : action == Action::RestartPrompt ? answer.restartPrompt
                                                            : answer.continuePrompt;
        QCOMPARE(step == Step::Pressed, !clicked.isEmpty());
        if (!clicked.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), page), QStringList{clicked},
                                      waitTimeoutMs);
        else
            QCOMPARE(clicksOn(f.portal(), page), QStringList());
    }
};

OMBRIX_TEST_MAIN(TestPortal)
#include "tst_portal.moc"

#include "app/mainwindow.h"
#include "browser/browserview.h"
#include "portal/greetingprobe.h"
#include "portal/lessonactions.h"
#include "portal/lessonprobe.h"
#include "portalfixture.h"
#include "testenvironment.h"

#include <qcoro/qcorotask.h>

using namespace fixture;

// What knows the portal's mark-up, on the stand-in portal's pages: the lesson probe, the greeting
// and the lesson page actions.
class TestPortal : public QObject
{
    Q_OBJECT

public:
    enum class Action { NextChapter, RestartPrompt, Continue };
    Q_ENUM(Action)

private:
    static QCoro::Task<bool> run(LessonActions* actions, Action action)
    {
        switch (action) {
        case Action::NextChapter:
            return actions->clickNextChapter();
        case Action::RestartPrompt:
            return actions->answerRestartPrompt();
        case Action::Continue:
            break;
        }
        return actions->clickContinue();
    }

    // The test's own search of the lesson frame's mark-up, in the page's world.
    static bool frameMarkupContains(BrowserView* view, const QString& marker)
    {
        return evaluate(view, QStringLiteral("window.frames[0].document.body.outerHTML"
                                             ".indexOf(%1) >= 0")
                                  .arg(QLatin1Char('"') + marker + QLatin1Char('"')))
            .toBool();
    }

private slots:
    void lessonProbeSearchesTheFirstFrame()
    {
        PortalFixture f;
        LessonProbe* probe = f.session().lessonProbe();
        BrowserView* view2 = f.window().studyView();

        // A page without frames holds no lesson, whatever its own text says.
        QTRY_VERIFY_WITH_TIMEOUT(view2->isLoaded(), waitTimeoutMs);
        QVERIFY(!QCoro::waitFor(probe->contains("")));
        QVERIFY(!QCoro::waitFor(probe->contains("登录")));

        QVERIFY(loadLesson(view2, f.portal().mainUrl("/lesson/case/prompt-shown")));
        // The answer agrees with a search of the frame's whole mark-up.
        for (const QString marker : {"重新学习", "newmash", "NEWMASH", "进入下一章节", "<a "}) {
            QCOMPARE(QCoro::waitFor(probe->contains(marker)), frameMarkupContains(view2, marker));
        }
        // Mark-up is searched: attribute values count; the search is case-sensitive.
        QVERIFY(QCoro::waitFor(probe->contains("newmash")));
        QVERIFY(!QCoro::waitFor(probe->contains("NEWMASH")));
        // Only the first frame is searched, never the top-level document.
        QVERIFY(!QCoro::waitFor(probe->contains("<frameset")));

        // The page's own world cannot change what the probe sees.
        evaluate(
            view2,
            "String.prototype.indexOf = function () { return -1; };"
            "Object.defineProperty(HTMLElement.prototype, 'outerHTML', {get() { return ''; }});");
        QVERIFY(QCoro::waitFor(probe->contains("newmash")));
    }

    void greetingIsReadFromTheText()
    {
        PortalFixture f;
        BrowserView* view2 = f.window().studyView();
        GreetingProbe greeting(view2->browserPage());
        QVERIFY(load(view2, f.portal().mainUrl("/greeting-in-attribute.html")));
        QVERIFY(!QCoro::waitFor(greeting.isShown()));
        QVERIFY(QCoro::waitFor(GreetingProbe::bodyText(view2->browserPage())).contains("欢迎"));

        f.portal().signInMainSessions();
        QVERIFY(load(view2, f.portal().mainUrl("/welcome.html")));
        QVERIFY(QCoro::waitFor(greeting.isShown()));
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
        QVERIFY(loadLesson(f.window().studyView(), f.portal().mainUrl("/lesson/case/" + page)));
        const bool reported = QCoro::waitFor(run(f.session().lessonActions(), action));
        QCOMPARE(reported, !clicked.isEmpty());
        if (!clicked.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(clicksOn(f.portal(), page), QStringList{clicked},
                                      waitTimeoutMs);
        else
            QCOMPARE(clicksOn(f.portal(), page), QStringList());
    }
};

OMBRIX_TEST_MAIN(TestPortal)
#include "tst_portal.moc"

#include "app/objectnames.h"
#include "browser/browserview.h"
#include "portal/portalwordsfromsettings.h"
#include "portalfixture.h"
#include "study/continuousstudy.h"
#include "testenvironment.h"

#include <QPushButton>
#include <QSignalSpy>
#include <qcoro/qcorotask.h>

using namespace fixture;

// The stand-in portal's other look, with ombrix set up for it in its settings: another login
// form, greeting, home page and lessons without frames. Set up for the usual look instead, it
// fills and clicks nothing there.
class TestOtherLook : public QObject
{
    Q_OBJECT

    static demo::DemoPortal::Options otherLook()
    {
        demo::DemoPortal::Options options = PortalFixture::quickOptions();
        options.look = demo::Look::Other;
        return options;
    }

    // The window reads the portal's words from its settings when it opens.
    static void useTheLooksWords(PortalFixture& f)
    {
        f.restartWindow(f.settingsFor(f.portal().look()));
    }

    static void addWordsColumn()
    {
        QTest::addColumn<bool>("looksWords");
        QTest::newRow("the look's words") << true;
        QTest::newRow("the usual words") << false;
    }

private slots:
    void signInFillsTheLooksBoxes_data() { addWordsColumn(); }

    // The boxes are found by the look's ids and the portal's answer by its greeting; with the
    // usual ids every pass walks the form, fills nothing and submits nothing.
    void signInFillsTheLooksBoxes()
    {
        QFETCH(bool, looksWords);
        PortalFixture f(otherLook());
        if (looksWords) {
            useTheLooksWords(f);
            QSignalSpy signedIn(&f.session(), &StudySession::signedInChanged);
            QVERIFY(signInThroughThePanel(f));
            QVERIFY(f.session().isSignedIn());
            QCOMPARE(signedIn.count(), 1);
            const auto requests = f.portal().requests();
            const auto post = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
                return r.method == QLatin1String("POST") && r.path == QLatin1String("/login");
            });
            QVERIFY(post != requests.end());
            QCOMPARE(post->form.value("u"), f.portal().options().userName);
            QCOMPARE(post->form.value("p"), f.portal().options().password);
        } else {
            QSignalSpy attempts(&f.session(), &StudySession::signInAttempted);
            pressSignIn(f);
            QTRY_VERIFY_WITH_TIMEOUT(attempts.count() >= 2, waitTimeoutMs);
            QVERIFY(!f.requested("login", "/login"));
            QVERIFY(f.session().isSigningIn());
            QVERIFY(!f.session().isSignedIn());
        }
    }

    void homePageShowsTheSignedInLink_data() { addWordsColumn(); }

    // The look's signed-in link is in the home page's second frame.
    void homePageShowsTheSignedInLink()
    {
        QFETCH(bool, looksWords);
        PortalFixture f(otherLook());
        if (looksWords)
            useTheLooksWords(f);
        auto* command3 = f.control<QPushButton>(ObjectNames::signInButton);
        BrowserView* view1 = f.homeView();
        QSignalSpy signedIn(&f.session(), &StudySession::signedInChanged);
        f.portal().signInMainSessions();
        QVERIFY(load(view1, f.portal().mainUrl("/")));

        if (looksWords) {
            QTRY_VERIFY_WITH_TIMEOUT(!command3->isEnabled(), waitTimeoutMs);
            QVERIFY(f.session().isSignedIn());
            QCOMPARE(signedIn.count(), 1);
        } else {
            // The page and its frames have loaded and the user frame has refreshed itself once
            // more: only then is the answer final.
            QVERIFY(waitForUserFrameReloads(f, 2));
            settle(view1);
            QVERIFY(command3->isEnabled());
            QVERIFY(signedIn.isEmpty());
        }
    }

    // A lesson without frames goes from chapter to chapter by the look's next-chapter link.
    void studyWalksALessonWithoutFrames()
    {
        PortalFixture f(otherLook());
        useTheLooksWords(f);
        f.quickenWatches();
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/lesson/?count=4")));
        QSignalSpy advanced(&f.session(), &StudySession::chapterAdvanced);
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "4"}}),
                                 waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(advanced.count(), 3, waitTimeoutMs);
        QCOMPARE(highestChapterRequested(f.portal()), 4);
    }

    void studyAnswersTheLooksLessons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("next chapter") << "next" << QStringList{"link"};
        QTest::newRow("continue prompt") << "continue" << QStringList{"link"};
        QTest::newRow("restart prompt") << "prompt-shown" << QStringList{"before"};
        // The restart answer is the link just before the restart link.
        QTest::newRow("both prompts") << "both" << QStringList{"before", "continue"};
    }

    // Through the window's 连续学习, with the look's words from the settings.
    void studyAnswersTheLooksLessons()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, clicks);
        PortalFixture f(otherLook());
        useTheLooksWords(f);
        f.quickenWatches();
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/lesson/case/" + name)));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        const auto clicked = [&] {
            QStringList seen = clicksOn(f.portal(), name);
            seen.sort();
            return seen;
        };
        QTRY_COMPARE_WITH_TIMEOUT(clicked(), clicks, waitTimeoutMs);
    }

    void oneTickClicksNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("looksWords");
        QTest::newRow("lesson, usual words") << "" << false;
        for (const char* name : {"next", "continue", "prompt-shown", "both"})
            QTest::newRow(qPrintable(QStringLiteral("%1, usual words").arg(name))) << name << false;
        QTest::newRow("hidden prompt box, the look's words") << "prompt-hidden" << true;
    }

    // One look at the lesson with the words the settings give: the usual ones, when they name
    // none, find nothing on this look; the look's own leave a prompt in its hidden box alone.
    void oneTickClicksNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, looksWords);
        PortalFixture f(otherLook());
        if (looksWords)
            useTheLooksWords(f);
        const QString lesson =
            name.isEmpty() ? QStringLiteral("/lesson/?count=4") : "/lesson/case/" + name;
        QVERIFY(load(f.studyView(), f.portal().mainUrl(lesson)));
        ContinuousStudy study(f.studyPage(), portalWordsFromSettings(f.session().settings()),
                              PortalSettings::defaultWatchIntervalMs);
        QSignalSpy advanced(&study, &ContinuousStudy::chapterAdvanced);
        QSignalSpy answered(&study, &ContinuousStudy::promptAnswered);
        QCoro::waitFor(study.tick());
        settle(f.studyView());
        QCOMPARE(advanced.count(), 0);
        QCOMPARE(answered.count(), 0);
        QVERIFY(clicksOn(f.portal(), name).isEmpty());
        QCOMPARE(highestChapterRequested(f.portal()), 0);
    }
};

OMBRIX_TEST_MAIN(TestOtherLook)
#include "tst_otherlook.moc"

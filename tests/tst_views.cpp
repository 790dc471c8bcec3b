#include "app/objectnames.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "testenvironment.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

using namespace fixture;

// The window on the stand-in portal: start-up, new-window routing, which view is shown, the home
// page closing its window, and the signed-in detection.
class TestViews : public QObject
{
    Q_OBJECT

private slots:
    void startupOpensHomeAndLogin()
    {
        PortalFixture f;
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/"), waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("login", "/gxlogin.html"), waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.homeView()->isLoaded(), waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.studyView()->isLoaded(), waitTimeoutMs);

        // Views 1 and 2 shown, view 3 hidden; whatever the pages' titles, the caption stays.
        QVERIFY(!f.homeView()->isHidden());
        QVERIFY(!f.studyView()->isHidden());
        QVERIFY(f.popupView()->isHidden());
        QVERIFY(!f.homeView()->title().isEmpty());
        QCOMPARE(f.window().windowTitle(), QStringLiteral("ombrix自动学习型浏览器v1.6"));

        // Assistive technology knows each text box by the caption of its label.
        const QList<std::pair<const char*, QString>> captions = {
            {ObjectNames::userNameEdit, "用户名"}, {ObjectNames::passwordEdit, "密  码"}};
        for (const auto& [box, caption] : captions) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(f.control<QLineEdit>(box));
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), caption);
        }
    }

    void newWindowsAreRouted_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<bool>>("shown"); // views 1, 2, 3 afterwards

        QTest::newRow("1 link") << 1 << "blank" << 2 << QList<bool>{true, true, false};
        QTest::newRow("1 script") << 1 << "open" << 2 << QList<bool>{true, true, false};
        QTest::newRow("2 link") << 2 << "blank" << 3 << QList<bool>{true, true, true};
        QTest::newRow("2 script") << 2 << "open" << 3 << QList<bool>{true, true, true};
        QTest::newRow("3 link") << 3 << "blank" << 2 << QList<bool>{true, true, false};
        QTest::newRow("3 script") << 3 << "open" << 2 << QList<bool>{true, true, false};
    }

    void newWindowsAreRouted()
    {
        QFETCH(int, from);
        QFETCH(QString, trigger);
        QFETCH(int, to);
        QFETCH(QList<bool>, shown);

        PortalFixture f;
        const QList<BrowserView*> views = {f.homeView(), f.studyView(), f.popupView()};
        QTRY_VERIFY_WITH_TIMEOUT(views[1]->isLoaded(), waitTimeoutMs);
        if (from == 3)
            views[2]->show();
        QVERIFY(load(views[from - 1], f.portal().mainUrl("/windows/opener.html")));

        evaluate(views[from - 1],
                 QStringLiteral("document.getElementById('%1').click()").arg(trigger));
        const QString via = trigger == "blank" ? "link" : "script";
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/windows/child.html", {{"via", via}}),
                                 waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(views[to - 1]->url().path() == "/windows/child.html",
                                 waitTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(views[to - 1]->isLoaded(), waitTimeoutMs);
        settle(views[to - 1]);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(!views[i]->isHidden(), shown[i]);
        QCOMPARE(views[from - 1]->url().path(), QStringLiteral("/windows/opener.html"));
    }

    // A page that view 2 opened stays on top until view 2 finishes a document of its own.
    void viewTwoDocumentHidesViewThree()
    {
        PortalFixture f;
        BrowserView* view2 = f.studyView();
        BrowserView* view3 = f.popupView();
        QVERIFY(load(view2, f.portal().mainUrl("/windows/opener.html")));
        evaluate(view2, QStringLiteral("document.getElementById('blank').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(!view3->isHidden(), waitTimeoutMs);

        QVERIFY(load(view2, f.portal().mainUrl("/")));
        QTRY_VERIFY_WITH_TIMEOUT(view3->isHidden(), waitTimeoutMs);
        QVERIFY(!view2->isHidden());
    }

    // The home page closing its window ends the program, even when the engine itself would
    // ignore the request (the page has history).
    void homePageClosingEndsTheProgram()
    {
        PortalFixture f;
        BrowserView* view1 = f.homeView();
        QVERIFY(load(view1, f.portal().mainUrl("/windows/opener.html")));
        QVERIFY(load(view1, f.portal().mainUrl("/windows/close.html")));

        evaluate(view1, QStringLiteral("document.getElementById('close').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(!f.window().isVisible(), waitTimeoutMs);
        QVERIFY(qApp->quitOnLastWindowClosed());
    }

    // A page of another origin that the home view came to show does not end the program.
    void onlyTheHomeOriginClosesTheWindow()
    {
        PortalFixture f;
        BrowserView* view1 = f.homeView();
        QVERIFY(load(view1, f.portal().foreignUrl("/gxlogin.html")));
        QSignalSpy closing(view1->browserPage(), &BrowserPage::windowClosing);
        evaluate(view1, QStringLiteral("window.close()"));
        QTRY_COMPARE_WITH_TIMEOUT(closing.count(), 1, waitTimeoutMs);
        settle(view1);
        QVERIFY(f.window().isVisible());
    }

    // Once continuous study has started, no page ends the program or replaces the lesson with a
    // window of its own; a person's click still opens windows as before.
    void pagesCannotEndOrDerailTheStudy()
    {
        PortalFixture f;
        BrowserView* view1 = f.homeView();
        BrowserView* view2 = f.studyView();
        BrowserView* view3 = f.popupView();
        const QUrl lesson = f.portal().mainUrl("/lesson/?count=50");
        QVERIFY(loadLesson(view2, lesson));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        const QStatusBar* status = f.window().statusBar();

        QVERIFY(load(view1, f.portal().mainUrl("/windows/close.html")));
        evaluate(view1, QStringLiteral("document.getElementById('close').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().contains("要求关闭窗口"), waitTimeoutMs);
        QVERIFY(f.window().isVisible());

        for (BrowserView* opener : {view1, view3}) {
            QVERIFY(load(opener, f.portal().mainUrl("/windows/opener.html")));
            const QString via = opener == view1 ? "home" : "popup";
            evaluate(opener, QStringLiteral("window.open('/windows/child.html?via=%1')").arg(via));
            QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().contains("child.html?via=" + via),
                                     waitTimeoutMs);
        }
        QVERIFY(!f.requested("main", "/windows/child.html"));
        QCOMPARE(view2->url(), lesson);

        // A person's click on the home page's link opens its window in the study view.
        evaluate(view1, QStringLiteral("document.getElementById('blank').style.cssText = "
                                       "'position:fixed;left:0;top:0;width:100%;height:100%'"));
        QTest::mouseClick(view1->focusProxy(), Qt::LeftButton, {}, QPoint(40, 40));
        QTRY_VERIFY_WITH_TIMEOUT(view2->url().path() == "/windows/child.html", waitTimeoutMs);
    }

    void signedInHomePageGreysOutSignIn_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("viewOneHidden");
        QTest::addColumn<bool>("detected");

        QTest::newRow("signed in") << "/" << true << false << true;
        QTest::newRow("signed in, view 1 hidden") << "/" << true << true << true;
        QTest::newRow("not signed in") << "/" << false << false << false;
        QTest::newRow("three frames") << "/three-frames.html" << true << false << false;
    }

    void signedInHomePageGreysOutSignIn()
    {
        QFETCH(QString, home);
        QFETCH(bool, signedIn);
        QFETCH(bool, viewOneHidden);
        QFETCH(bool, detected);

        PortalFixture f;
        auto* command2 = f.control<QPushButton>(ObjectNames::studyButton);
        auto* command3 = f.control<QPushButton>(ObjectNames::signInButton);
        BrowserView* view1 = f.homeView();
        view1->setVisible(!viewOneHidden);
        if (signedIn)
            f.portal().signInMainSessions();
        QVERIFY(load(view1, f.portal().mainUrl(home)));

        if (detected) {
            QTRY_VERIFY_WITH_TIMEOUT(!command3->isEnabled(), waitTimeoutMs);
        } else {
            // The page and its frames have loaded, and on the home page the user frame has
            // refreshed itself once more; only then is the answer final.
            if (home == "/")
                QVERIFY(waitForUserFrameReloads(f, 2));
            settle(view1);
            QVERIFY(command3->isEnabled());
        }
        QVERIFY(command2->isEnabled());
        QCOMPARE(view1->isHidden(), viewOneHidden);
    }

    // The portal's greeting signs the user in, but only the signed-in link of the home page greys
    // 登录 out: a home page of three frames has none.
    void greetingAloneLeavesSignInEnabled()
    {
        PortalFixture f;
        BrowserView* view1 = f.homeView();
        QVERIFY(load(view1, f.portal().mainUrl("/three-frames.html")));
        QVERIFY(signInThroughThePanel(f));
        QVERIFY(f.session().isSignedIn());
        settle(view1);
        QVERIFY(f.control<QPushButton>(ObjectNames::signInButton)->isEnabled());
    }

    // Each command is in the menu it belongs to, once; 清除缓存 stays the bar's first entry.
    void menusHoldEveryCommand()
    {
        PortalFixture f;
        QMenuBar* bar = f.window().menuBar();
        QStringList entries;
        for (QAction* entry : bar->actions())
            entries << (entry->menu() ? entry->menu()->objectName() : entry->objectName());
        QCOMPARE(entries, (QStringList{ObjectNames::clearBrowsingData, ObjectNames::studyMenu,
                                       ObjectNames::portalMenu, ObjectNames::openSettings,
                                       ObjectNames::helpMenu}));
        QCOMPARE(bar->actions().at(0)->text(), QStringLiteral("清除缓存"));
        QCOMPARE(bar->actions().at(3)->text(), QStringLiteral("设置(&T)…"));

        const QMap<QString, QStringList> commands = {
            {ObjectNames::studyMenu,
             {ObjectNames::pauseStudy, ObjectNames::resumeLastLesson, ObjectNames::studyPlan,
              ObjectNames::studyRecord, ObjectNames::quit}},
            {ObjectNames::portalMenu,
             {ObjectNames::stopSignIn, ObjectNames::portalCheck, ObjectNames::muteViews}},
            {ObjectNames::helpMenu, {ObjectNames::showHelp, ObjectNames::about}},
        };
        for (auto menu = commands.begin(); menu != commands.end(); ++menu) {
            auto* shown = f.control<QMenu>(qPrintable(menu.key()));
            QVERIFY2(shown && shown->title().contains('&'), qPrintable(menu.key()));
            QStringList names;
            for (QAction* entry : shown->actions()) {
                if (!entry->isSeparator())
                    names << entry->objectName();
            }
            QCOMPARE(names, menu.value());
        }
        QCOMPARE(f.control<QAction>(ObjectNames::quit)->shortcut(), QKeySequence("Ctrl+Q"));
        QCOMPARE(f.control<QAction>(ObjectNames::stopSignIn)->shortcut(), QKeySequence("Esc"));
        QCOMPARE(f.control<QAction>(ObjectNames::showHelp)->shortcut(), QKeySequence("F1"));
    }

    // 使用说明 shows the README's part for users, pictures and all; 关于 gives the version.
    void helpAndAbout()
    {
        PortalFixture f;
        f.control<QAction>(ObjectNames::showHelp)->trigger();
        auto* help = f.control<QWidget>(ObjectNames::helpWindow);
        QVERIFY(help && help->isVisible());
        const QTextDocument* text = help->findChild<QTextBrowser*>()->document();
        QVERIFY(text->toPlainText().contains("连续学习"));
        QVERIFY(!text->toPlainText().contains("docs/developers.md"));
        QVERIFY(!text->toPlainText().contains("<!--"));
        bool pictureShown = false;
        for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
            for (auto part = block.begin(); !part.atEnd(); ++part) {
                const QTextImageFormat image = part.fragment().charFormat().toImageFormat();
                if (image.isValid()) {
                    const QVariant loaded =
                        text->resource(QTextDocument::ImageResource, QUrl(image.name()));
                    pictureShown = pictureShown || loaded.isValid();
                }
            }
        }
        QVERIFY(pictureShown);

        QStringList seen;
        answerNextBox("OK", &seen);
        f.control<QAction>(ObjectNames::about)->trigger();
        QVERIFY2(seen.join(' ').contains("ombrix " OMBRIX_PROJECT_VERSION),
                 qPrintable(seen.join(' ')));
    }

    // Closing the window in the middle of a study asks first; 取消 keeps the study going, 退出
    // ends it. With no tray to go to, putting the window away is not offered. With no study, the
    // window closes unasked.
    void closingWhileStudyingAsks()
    {
        PortalFixture f;
        f.quickenWatches();
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/lesson/?count=50")));
        QSignalSpy advanced(&f.session(), &StudySession::chapterAdvanced);
        f.control<QPushButton>(ObjectNames::studyButton)->click();

        QStringList seen;
        answerNextBox("取消", &seen);
        f.window().close();
        QCOMPARE(seen.mid(0, 2),
                 (QStringList{ObjectNames::closeQuestion, "正在连续学习：关闭窗口将停止学习。"}));
        QCOMPARE(QSet<QString>(seen.begin() + 2, seen.end()), (QSet<QString>{"退出", "取消"}));
        QVERIFY(f.window().isVisible());
        QCOMPARE(f.session().state(), StudySession::State::Running);
        const int before = advanced.count();
        QTRY_VERIFY_WITH_TIMEOUT(advanced.count() > before, waitTimeoutMs);

        seen.clear();
        answerNextBox("退出", &seen);
        f.window().close();
        QCOMPARE(seen.value(0), QLatin1String(ObjectNames::closeQuestion));
        QVERIFY(!f.window().isVisible());

        // Paused, nothing runs that closing would stop.
        f.window().show();
        f.session().togglePause();
        seen.clear();
        const QPointer<QTimer> unanswered = answerNextBox("取消", &seen);
        f.window().close();
        QVERIFY(!f.window().isVisible());
        QCOMPARE(seen, QStringList());
        delete unanswered;
    }

    // The 注意 text is never cut: at the window's default and smallest sizes, in the face it is
    // laid out in or a larger one, it lies inside the box's frame, below its title and above the
    // offer, whole or with a scroll bar.
    void noticeTextFitsItsFrame_data()
    {
        QTest::addColumn<bool>("smallest");
        QTest::addColumn<qreal>("pointSize");
        QTest::addColumn<bool>("scrolls");

        QTest::newRow("default size") << false << 9.0 << false;
        QTest::newRow("smallest size") << true << 9.0 << false;
        QTest::newRow("larger face") << false << 14.0 << true;
    }

    void noticeTextFitsItsFrame()
    {
        QFETCH(bool, smallest);
        QFETCH(qreal, pointSize);
        QFETCH(bool, scrolls);

        PortalFixture f;
        if (smallest)
            f.window().resize(f.window().minimumSizeHint());
        auto* box = f.control<QGroupBox>(ObjectNames::noticeBox);
        QFont font = box->font();
        font.setPointSizeF(pointSize);
        box->setFont(font);
        auto* text = f.control<QLabel>(ObjectNames::noticeText);
        auto* area = qobject_cast<QScrollArea*>(text->parentWidget()->parentWidget());
        QVERIFY(area);
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible() && text->isVisible(), waitTimeoutMs);
        QCoreApplication::processEvents();

        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxFrame, box);
        const QRect shown = area->geometry();
        const QString places =
            QStringLiteral("title %1, frame %2, text %3, needs %4")
                .arg(title.bottom())
                .arg(frame.top())
                .arg(shown.top())
                .arg(text->heightForWidth(area->width())) +
            QStringLiteral(", has %1 x %2").arg(area->width()).arg(area->height());
        QVERIFY2(shown.top() > title.bottom() && shown.top() > frame.top(), qPrintable(places));
        const QRect offer = f.control<QLabel>(ObjectNames::offerText)->geometry();
        QVERIFY(shown.bottom() < offer.top());
        QVERIFY(offer.bottom() < f.control<QLabel>(ObjectNames::resolutionText)->geometry().top());
        QVERIFY(frame.contains(shown));
        QVERIFY2(area->verticalScrollBar()->isVisible() == scrolls, qPrintable(places));
        if (!scrolls)
            QVERIFY2(text->heightForWidth(area->viewport()->width()) <= area->viewport()->height(),
                     qPrintable(places));
    }

    // Muting holds for all three views, across a navigation, until unmuted.
    void muteSilencesAllThreeViews()
    {
        PortalFixture f;
        auto* mute = f.control<QAction>(ObjectNames::muteViews);
        const QList<BrowserView*> views = {f.homeView(), f.studyView(), f.popupView()};
        const auto mutedViews = [&] {
            return std::count_if(views.begin(), views.end(),
                                 [](BrowserView* view) { return view->page()->isAudioMuted(); });
        };
        QCOMPARE(mute->text(), QStringLiteral("静音"));
        QCOMPARE(mutedViews(), 0);

        mute->trigger();
        QCOMPARE(mute->text(), QStringLiteral("取消静音"));
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/lesson/?count=2")));
        QCOMPARE(mutedViews(), 3);

        mute->trigger();
        QCOMPARE(mute->text(), QStringLiteral("静音"));
        QCOMPARE(mutedViews(), 0);
    }
};

OMBRIX_TEST_MAIN(TestViews)
#include "tst_views.moc"

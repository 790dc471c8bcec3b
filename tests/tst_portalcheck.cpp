#include "app/objectnames.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "demoportal.h"
#include "portal/portalwordsfromsettings.h"
#include "portalcheck/portalcheck.h"
#include "portalcheck/portalreportwriter.h"
#include "portalcheck/proposeddescription.h"
#include "portalfixture.h"
#include "programrun.h"
#include "session/studysession.h"
#include "settings/accountfolders.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <memory>
#include <optional>

using Outcome = PortalReport::Outcome;
using namespace std::chrono_literals;

// QTest stores data columns by meta type, and the tables below have columns of this enum. The
// macro specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(demo::Look)

namespace
{

// The words that match a look of the stand-in portal.
PortalWords wordsOf(demo::Look look)
{
    // The look's words are laid over default settings and then converted, so the tests also go
    // through the conversion from settings to words.
    return portalWordsFromSettings(
        fixture::withWordsOf(demo::PortalLook::of(look), PortalSettings()));
}

// Only the two addresses are given, so the words stay at their defaults. That is why commandLine()
// finds everything in the usual look and misses the user name box in the other.
PortalSettings settingsOf(const demo::DemoPortal& portal)
{
    return PortalSettings(portal.mainUrl(QStringLiteral("/")),
                          portal.loginUrl(QStringLiteral("/gxlogin.html")));
}

// The address carries a query, and dialogFromTheMenu() expects the whole of it back in the
// report's lesson line.
QUrl lessonOf(const demo::DemoPortal& portal)
{
    QUrl url = portal.mainUrl(QStringLiteral("/lesson/"));
    url.setQuery(QStringLiteral("count=3"));
    return url;
}

// Gives nothing when the check has not finished in time, so callers must verify the result before
// they dereference it. The check lives only for this call, and the profile must outlive it.
std::optional<PortalReport>
runCheck(QWebEngineProfile* profile, const PortalSettings& settings, const PortalWords& words,
         const QUrl& lesson, std::chrono::milliseconds loadBound = PortalCheck::defaultLoadBound)
{
    PortalCheck check(profile, settings, words, lesson);
    check.setLoadBound(loadBound);
    std::optional<PortalReport> report;
    // Connected before start(), so that a check which ends at once is still recorded.
    QObject::connect(&check, &PortalCheck::finished,
                     [&report](const PortalReport& finished) { report = finished; });
    check.start();
    // One check loads several pages, each with its own load bound, hence a multiple of the usual
    // wait. The result of the wait needs no look: after a timeout `report` is simply still empty.
    fixture::waitUntil([&report] { return report.has_value(); }, 4 * waitTimeoutMs);
    return report;
}

// The first item whose description starts with `what`; value() throws, failing the test, when
// there is none.
std::optional<PortalReport::Item> itemOf(const PortalReport& report, const QString& what)
{
    for (const PortalReport::Item& item : report.items) {
        // A prefix is enough because a description may go on with the words looked for: “下一章节链接”
        // also matches “下一章节链接“进入下一章节””.
        if (item.what.startsWith(what))
            return item;
    }
    return std::nullopt;
}

// A home page's frames, one word each: "r" readable, "l" holds the signed-in link, "o" offers a
// sign-in, "-" another origin's; a readable frame's one link is its word.
QList<HomePageCheck::Frame> framesOf(const QString& words)
{
    QList<HomePageCheck::Frame> frames;
    for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool readable = word != QLatin1String("-");
        frames.append({QStringLiteral("http://127.0.0.1/frame"), readable,
                       word.contains(QLatin1Char('l')), word.contains(QLatin1Char('o')),
                       readable ? QStringList{word} : QStringList()});
    }
    return frames;
}

// What a read-only check must never have made the browser do.
QStringList submitsAndClicks(const demo::DemoPortal& portal)
{
    // Looking at the method alone would not do, since a click can arrive as a GET below /click/.
    // Entries read like "POST /path", so a failed comparison names the request that should not
    // have been made.
    QStringList made;
    for (const demo::RecordedRequest& request : portal.requests()) {
        if (request.method != QLatin1String("GET") || request.path.startsWith("/click/"))
            made << request.method + QLatin1Char(' ') + request.path;
    }
    return made;
}

ProgramRun runProgram(const QStringList& arguments)
{
    return ProgramRun::of(OMBRIX_PROGRAM, arguments, 4 * waitTimeoutMs);
}

// Opens the check from the menu bar and waits for its report.
QDialog* checkThroughTheMenu(fixture::PortalFixture& f)
{
    f.control<QAction>(ObjectNames::portalCheck)->trigger();
    auto* dialog = f.control<QDialog>(ObjectNames::portalCheckDialog);
    auto* copy = dialog->findChild<QPushButton*>(ObjectNames::copyPortalCheckReport);
    return fixture::waitUntil([copy] { return copy->isEnabled(); }, 4 * waitTimeoutMs) ? dialog
                                                                                       : nullptr;
}

} // namespace

// The check of the portal, run in the real engine against the stand-in portal in both its looks.
class TestPortalCheck : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before every data row. A default-constructed profile is off the record, so
    // no row inherits the session another row signed in.
    void init() { m_profile = std::make_unique<QWebEngineProfile>(); }
    // Pages must be gone before their profile is. The tests keep them in local scopes, which have
    // ended by now.
    void cleanup() { m_profile.reset(); }

    void findsWhatTheWordsName_data()
    {
        QTest::addColumn<demo::Look>("look");
        QTest::addColumn<demo::Look>("wordsFor");
        QTest::addColumn<bool>("signedIn");
        // Whether the portal sends a visitor who is not signed in from its lessons to its login.
        QTest::addColumn<bool>("lessonsNeedSignIn");
        // Missing means that the page was searched without success; Unchecked means that the
        // search could not be made, for instance because nobody is signed in or the lesson was not
        // reached.
        QTest::addColumn<Outcome>("signedInLink");
        QTest::addColumn<Outcome>("userNameBox");
        QTest::addColumn<Outcome>("nextChapterLink");
        // Lines the report shows for the person to pick from.
        QTest::addColumn<QStringList>("shown");

        const auto usual = demo::Look::Usual;
        const auto other = demo::Look::Other;
        QTest::newRow("usual look, its words") << usual << usual << true << true << Outcome::Found
                                               << Outcome::Found << Outcome::Found << QStringList();
        QTest::newRow("other look, its words") << other << other << true << true << Outcome::Found
                                               << Outcome::Found << Outcome::Found << QStringList();
        // Without a session the signed-in link cannot be judged, so it is Unchecked and the report
        // as a whole still has nothing missing. The login page and the lesson open without one and
        // are checked as usual.
        QTest::newRow("usual look, signed out")
            << usual << usual << false << false << Outcome::Unchecked << Outcome::Found
            << Outcome::Found << QStringList{"未登录（登录后才能检查）"};
        // The lesson address ends up at the login host, so the lesson and the link in it go
        // unchecked. The expected line stops right before the port.
        QTest::newRow("other look, signed out, lessons need a sign-in")
            << other << other << false << true << Outcome::Unchecked << Outcome::Found
            << Outcome::Unchecked
            << QStringList{"[无法检查] 课程页 ", "已载入（转到了 http://127.0.0.2:"};
        // With the wrong words the report lists what the pages do hold, as candidates. The lesson
        // has no frames here, so the next chapter link is Unchecked, not Missing.
        QTest::newRow("other look, usual words")
            << other << usual << true << true << Outcome::Missing << Outcome::Missing
            << Outcome::Unchecked
            << QStringList{"框架 2：“进入我的在学课程（3门）”", "type=text id=uid name=u",
                           "type=password id=PWD name=p", "课程页只有 0 个框架", "“下一节”"};
        // The reverse case differs in the lesson: it has two frames, so the link is really
        // searched for and comes out Missing.
        QTest::newRow("usual look, other words")
            << usual << other << true << true << Outcome::Missing << Outcome::Missing
            << Outcome::Missing
            << QStringList{"框架 4：“进入我的学习课程（3门）”", "type=text id=username name=u",
                           "已载入，2 个框架", "课程里的链接："};
        // Being signed out hides the wrong link words, but the login page can still be searched,
        // so the user name box alone of the three is Missing.
        QTest::newRow("other look, usual words, signed out")
            << other << usual << false << false << Outcome::Unchecked << Outcome::Missing
            << Outcome::Unchecked << QStringList{"未登录"};
    }

    void findsWhatTheWordsName()
    {
        QFETCH(demo::Look, look);
        QFETCH(demo::Look, wordsFor);
        QFETCH(bool, signedIn);
        QFETCH(bool, lessonsNeedSignIn);
        QFETCH(Outcome, signedInLink);
        QFETCH(Outcome, userNameBox);
        QFETCH(Outcome, nextChapterLink);
        QFETCH(QStringList, shown);

        demo::DemoPortal::Options options;
        options.look = look;
        options.lessonsNeedSignIn = lessonsNeedSignIn;
        demo::DemoPortal portal(options);
        QVERIFY(portal.start());
        // Has to come before the check and use the same profile, whose session the check then
        // shares.
        if (signedIn)
            QVERIFY(signIn(portal));

        const std::optional<PortalReport> report =
            runCheck(m_profile.get(), settingsOf(portal), wordsOf(wordsFor), lessonOf(portal));
        QVERIFY(report);
        const QString text = report->text();
        QCOMPARE(itemOf(*report, "已登录链接").value().outcome, signedInLink);
        QCOMPARE(itemOf(*report, "用户名框").value().outcome, userNameBox);
        QCOMPARE(itemOf(*report, "下一章节链接").value().outcome, nextChapterLink);
        // Unchecked items do not count as missing, so this holds for the signed-out rows too: the
        // usual look with its own words gives false although its signed-in link is Unchecked.
        QCOMPARE(report->hasMissing(), look != wordsFor);
        for (const QString& line : shown)
            QVERIFY2(text.contains(line), qPrintable(line));
        QCOMPARE(submitsAndClicks(portal), QStringList());
    }

    // The login form's places and the lesson's control are found as the sign-in and the study
    // find them: a selector by its first visible match, text:… by a clickable element's text, a
    // plain word by an input's id; a selector the engine cannot parse is told apart.
    void findsPlacesAsTheProgramDoes_data()
    {
        QTest::addColumn<QString>("loginPage");
        QTest::addColumn<QString>("userNameBox");
        QTest::addColumn<QString>("loginButton");
        QTest::addColumn<QString>("nextChapterControl");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("detail");

        QTest::newRow("selectors that match") << "/gxlogin.html?form=named"
                                              << "form.login [name=u]"
                                              << "text:登 录"
                                              << "p.next a" << Outcome::Found << QString();
        QTest::newRow("selectors that match nothing")
            << "/gxlogin.html?form=named"
            << "#username"
            << "text:注册"
            << "button.next" << Outcome::Missing << "没有找到";
        // The usual login page holds a text box whose name is the user name's id.
        QTest::newRow("a plain word is an id") << "/gxlogin.html?form=named"
                                               << "u"
                                               << "logbtn"
                                               << "next" << Outcome::Missing << "没有找到";
        QTest::newRow("selectors the engine cannot parse")
            << "/gxlogin.html"
            << "input:nosuch"
            << "button:nosuch("
            << "a:nosuch" << Outcome::Missing << "选择器无效";
    }

    void findsPlacesAsTheProgramDoes()
    {
        QFETCH(QString, loginPage);
        QFETCH(QString, userNameBox);
        QFETCH(QString, loginButton);
        QFETCH(QString, nextChapterControl);
        QFETCH(Outcome, outcome);
        QFETCH(QString, detail);

        demo::DemoPortal portal;
        QVERIFY(portal.start());
        const PortalSettings settings(portal.mainUrl(QStringLiteral("/")),
                                      portal.loginUrl(loginPage));
        PortalWords words;
        words.userNameFieldId = userNameBox;
        words.loginButtonId = loginButton;
        words.nextChapterControl = nextChapterControl;
        const std::optional<PortalReport> report =
            runCheck(m_profile.get(), settings, words, lessonOf(portal));
        QVERIFY(report);
        for (const char* what : {"用户名框", "登录按钮", "下一章节控件"}) {
            const PortalReport::Item item = itemOf(*report, what).value();
            QVERIFY2(item.outcome == outcome, qPrintable(report->text()));
            QVERIFY2(item.detail.startsWith(detail), qPrintable(item.detail));
        }
        QCOMPARE(itemOf(*report, "密码框").value().outcome,
                 loginPage.contains("named") ? Outcome::Missing : Outcome::Found);
    }

    // What the check proposes for what it could not find, from the pages' visible elements: the
    // boxes of the password's form, never a decoy of another form, a hidden or an optional box, a
    // 上一… control or a link to another site; nothing for what it found. A video lesson whose
    // next chapter's link is there at its load is waited for, unless the study already does;
    // a lesson without media is not.
    void proposesWhatWouldFindIt_data()
    {
        QTest::addColumn<demo::Look>("look");
        QTest::addColumn<QString>("loginPage");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QVariantMap>("proposed");

        const auto usual = demo::Look::Usual;
        const QString login = QStringLiteral("/gxlogin.html");
        const QString lesson = QStringLiteral("/lesson/?count=3");
        const QVariantMap needsCode{{"needsVerificationCode", true}};
        QTest::newRow("usual look, wrong settings")
            << usual << login << lesson
            << QVariantMap{{"userNameFieldId", "user"},      {"passwordFieldId", "#pass"},
                           {"loginButtonId", "text:登录吧"}, {"codeFieldName", "input[name=c]"},
                           {"needsVerificationCode", true},  {"nextChapterText", "下一章"},
                           {"signedInLinkText", "我的课堂"}, {"signedInFrame", 2}}
            << QVariantMap{{"userNameFieldId", "username"},
                           {"passwordFieldId", "PASSWORD"},
                           {"loginButtonId", "logbtn"},
                           {"codeFieldName", "randomCode"},
                           {"nextChapterText", "进入下一章节"},
                           {"signedInLinkText", "学习课程"},
                           {"signedInFrame", "4"}};
        // The settings fit the home page: the greeting may show only after the submit.
        QTest::newRow("usual look, the link found, another greeting")
            << usual << login << lesson << QVariantMap{{"greetingText", "嗨"}} << QVariantMap();
        QTest::newRow("other look, default settings")
            << demo::Look::Other << login << lesson << QVariantMap()
            << QVariantMap{{"userNameFieldId", "uid"},    {"passwordFieldId", "PWD"},
                           {"loginButtonId", "btnLogin"}, {"nextChapterText", "下一节"},
                           {"lessonFrame", "0"},          {"signedInLinkText", "在学课程"},
                           {"greetingText", "欢迎您"},    {"signedInFrame", "2"}};
        QTest::newRow("other look, code asked") << demo::Look::Other << login << lesson << needsCode
                                                << QVariantMap{{"userNameFieldId", "uid"},
                                                               {"passwordFieldId", "PWD"},
                                                               {"loginButtonId", "btnLogin"},
                                                               {"codeFieldName", "vcode"},
                                                               {"nextChapterText", "下一节"},
                                                               {"lessonFrame", "0"},
                                                               {"signedInLinkText", "在学课程"},
                                                               {"greetingText", "欢迎您"},
                                                               {"signedInFrame", "2"}};
        QTest::newRow("named boxes and a <button>")
            << usual << login + "?form=named" << lesson << needsCode
            << QVariantMap{{"userNameFieldId", "[name=u]"},
                           {"passwordFieldId", "[name=p]"},
                           {"loginButtonId", "text:登录"}};
        QTest::newRow("no form") << usual << login + "?form=none" << lesson << needsCode
                                 << QVariantMap{{"userNameFieldId", "[name=u]"},
                                                {"passwordFieldId", "[name=p]"},
                                                {"loginButtonId", ".submit"}};
        // A search form first, with a hidden password box; the login form's hidden and invisible
        // boxes.
        QTest::newRow("decoys") << usual << "/attack/decoy-login.html" << lesson << QVariantMap()
                                << QVariantMap{{"userNameFieldId", "[name=account]"},
                                               {"passwordFieldId", "[name=secret]"},
                                               {"loginButtonId", ".go"}};
        // A page of no frames that leads nowhere is no lesson: its missing frame proposes nothing.
        QTest::newRow("the welcome page for a lesson")
            << usual << login << "/welcome.html" << QVariantMap() << QVariantMap();
        // By its words, which stay when the page draws its control anew, before its id.
        QTest::newRow("next page among others, in the lesson frame")
            << usual << login << "/lesson/case/next-among-others" << QVariantMap()
            << QVariantMap{{"nextChapterControl", "text:下一页"}};
        QTest::newRow("next page among others, in the page")
            << demo::Look::Other << login << "/lesson/case/next-among-others" << QVariantMap()
            << QVariantMap{{"userNameFieldId", "uid"},
                           {"passwordFieldId", "PWD"},
                           {"loginButtonId", "btnLogin"},
                           {"nextChapterControl", "text:下一页"},
                           {"controlFrame", "0"},
                           {"lessonFrame", "0"},
                           {"signedInLinkText", "在学课程"},
                           {"greetingText", "欢迎您"},
                           {"signedInFrame", "2"}};
        const QString videoLesson = QStringLiteral("/lesson/media/?count=3&seconds=4");
        QTest::newRow("video lesson") << usual << login << videoLesson << QVariantMap()
                                      << QVariantMap{{"advanceWhen", "mediaEnded"}};
        QTest::newRow("video lesson, in a <video>")
            << usual << login << videoLesson + "&tag=video" << QVariantMap()
            << QVariantMap{{"advanceWhen", "mediaEnded"}};
        QTest::newRow("video lesson, waited for")
            << usual << login << videoLesson << QVariantMap{{"advanceWhen", "mediaEnded"}}
            << QVariantMap();
        // Until the study finds its next chapter, nothing would leave a chapter too soon.
        QTest::newRow("video lesson, its link not found")
            << usual << login << videoLesson << QVariantMap{{"nextChapterText", "下一章"}}
            << QVariantMap{{"nextChapterText", "进入下一章节"}};
    }

    void proposesWhatWouldFindIt()
    {
        QFETCH(demo::Look, look);
        QFETCH(QString, loginPage);
        QFETCH(QString, lesson);
        QFETCH(QVariantMap, settings);
        QFETCH(QVariantMap, proposed);

        demo::DemoPortal::Options options;
        options.look = look;
        demo::DemoPortal portal(options);
        QVERIFY(portal.start());
        QVERIFY(signIn(portal));
        // The hostile pages are the main host's.
        const bool hostile = loginPage.startsWith(QLatin1String("/attack/"));
        PortalSettings checked(portal.mainUrl(QStringLiteral("/")),
                               hostile ? portal.mainUrl(loginPage) : portal.loginUrl(loginPage));
        for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting)
            checked.setValue(setting.key(), setting.value());
        const std::optional<PortalReport> report = runCheck(
            m_profile.get(), checked, portalWordsFromSettings(checked), portal.mainUrl(lesson));
        QVERIFY(report);
        QVariantMap made;
        for (const CheckProposal& proposal : report->proposals) {
            QVERIFY2(!made.contains(proposal.key), qPrintable(proposal.key));
            made.insert(proposal.key, proposal.proposed);
            QCOMPARE(proposal.current, checked.value(proposal.key).toString());
            QVERIFY(!proposal.reason.isEmpty());
        }
        QCOMPARE(made, proposed);
        // Each a value of its key, as 采用建议, --suggest and --import-portal take them.
        QCOMPARE(ProposedDescription::of(checked, report->proposals).wrongKey, QString());
        QCOMPARE(submitsAndClicks(portal), QStringList());
    }

    // A prompt on the page is reported as showing, while one that is absent is Unchecked, not
    // Missing. On this same lesson a tick with the default words presses the restart prompt; the
    // check must leave it alone, as the empty request list shows.
    void toldPromptsShowingNow()
    {
        demo::DemoPortal portal;
        QVERIFY(portal.start());
        const std::optional<PortalReport> report =
            runCheck(m_profile.get(), settingsOf(portal), PortalWords(),
                     portal.mainUrl(QStringLiteral("/lesson/case/prompt-shown")));
        QVERIFY(report);
        const PortalReport::Item restart = itemOf(*report, "提示“重新学习”").value();
        QCOMPARE(restart.outcome, Outcome::Found);
        QCOMPARE(restart.detail, QStringLiteral("现在显示"));
        QCOMPARE(itemOf(*report, "提示“按钮继续”").value().outcome, Outcome::Unchecked);
        QCOMPARE(submitsAndClicks(portal), QStringList());
    }

    // The lesson's link is compared as the study compares it: a text of the words in any case,
    // blanks around it left out.
    void comparesTheLinkAsTheStudyDoes()
    {
        demo::DemoPortal portal;
        QVERIFY(portal.start());
        PortalWords words;
        words.nextChapterText = QStringLiteral("Next Chapter ");
        for (const char* page : {"next-small-letters", "next-capitals"}) {
            const std::optional<PortalReport> report =
                runCheck(m_profile.get(), settingsOf(portal), words,
                         portal.mainUrl(QStringLiteral("/lesson/case/") + page));
            QVERIFY(report);
            QCOMPARE(itemOf(*report, "下一章节链接").value().outcome, Outcome::Found);
        }
    }

    // Whatever the pages do, the check changes nothing and tells what it read in bounded lines:
    // a login page that submits itself on a yes to its questions is told no; a page that cuts
    // its own load short is read as far as it came, not taken as failed; a frame's address of a
    // megabyte shows cut.
    void pagesCannotMakeTheCheckAct()
    {
        demo::DemoPortal portal;
        QVERIFY(portal.start());
        const PortalSettings asking(portal.mainUrl(QStringLiteral("/attack/stops-itself.html")),
                                    portal.loginUrl(QStringLiteral("/gxlogin.html?asks=1")));
        std::optional<PortalReport> report =
            runCheck(m_profile.get(), asking, PortalWords(), QUrl());
        QVERIFY(report);
        QCOMPARE(itemOf(*report, "用户名框").value().outcome, Outcome::Found);
        QCOMPARE(submitsAndClicks(portal), QStringList());
        {
            // A view's page says yes, and the login page submits itself.
            BrowserPage agreeing(m_profile.get());
            agreeing.setSilent(true);
            agreeing.load(asking.portalLoginUrl());
            QVERIFY(fixture::waitUntil(
                [&portal] { return submitsAndClicks(portal).contains("POST /login"); }));
            portal.clearRequests();
        }
        const PortalReport::Item home = itemOf(*report, "首页").value();
        QCOMPARE(home.outcome, Outcome::Found);
        QCOMPARE(home.detail, QStringLiteral("已载入，0 个框架"));

        const PortalSettings huge(portal.mainUrl(QStringLiteral("/attack/huge-frame.html")),
                                  portal.loginUrl(QStringLiteral("/gxlogin.html")));
        report = runCheck(m_profile.get(), huge, PortalWords(), QUrl());
        QVERIFY(report);
        const QStringList lines = report->text().split(QLatin1Char('\n'));
        const QString frameLine = QStringLiteral("    框架 1：data:text/html,") +
                                  QString(PortalReport::maxShownLength - 20, QLatin1Char('x')) +
                                  QStringLiteral("…");
        QVERIFY2(lines.contains(frameLine), qPrintable(lines.join(QLatin1Char('\n')).left(2000)));
        for (const QString& line : lines)
            QVERIFY(line.size() <= 2 * PortalReport::maxShownLength + 20);
    }

    // A portal that refuses connections, one that takes them and never answers, and none at
    // all: each page ends with its error within the load bound, and what it would have held goes
    // unchecked.
    void deadPortalEndsTheCheck_data()
    {
        // Without addresses the second column has no effect, as no page address then leads to the
        // server.
        QTest::addColumn<bool>("hasAddresses");
        QTest::addColumn<bool>("answersNothing");
        QTest::addColumn<QString>("error");

        QTest::newRow("refused") << true << false << "ERR_CONNECTION_REFUSED";
        // The 2 in this text is the load bound of 2s that the test passes to runCheck(); change
        // both together.
        QTest::newRow("silent") << true << true << "2 秒内没有载入";
        QTest::newRow("no addresses") << false << false << "没有网址";
    }

    void deadPortalEndsTheCheck()
    {
        QFETCH(bool, hasAddresses);
        QFETCH(bool, answersNothing);
        QFETCH(QString, error);

        // Listening first obtains a free port. Closing the server then makes connections to that
        // port refused, whereas an open server takes them and, as nothing here reads or writes,
        // stays silent.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        if (!answersNothing)
            server.close();
        // An empty base leaves addresses such as "/lesson/", with neither scheme nor host.
        const QString base =
            hasAddresses ? QStringLiteral("http://127.0.0.1:%1").arg(port) : QString();
        const PortalSettings settings(QUrl(base + "/"), QUrl(base + "/gxlogin.html"));

        const std::optional<PortalReport> report =
            runCheck(m_profile.get(), settings, PortalWords(), QUrl(base + "/lesson/"), 2s);
        QVERIFY(report);
        for (const char* page : {"首页", "登录页", "课程页"}) {
            const PortalReport::Item item = itemOf(*report, page).value();
            QCOMPARE(item.outcome, Outcome::Missing);
            QVERIFY2(item.detail.contains(error), qPrintable(item.detail));
        }
        // These would be looked for on the pages that failed to load, so they must not be reported
        // as missing.
        for (const char* unchecked : {"已登录链接", "用户名框", "登录按钮", "下一章节链接"})
            QCOMPARE(itemOf(*report, unchecked).value().outcome, Outcome::Unchecked);
    }

    // A page the portal answers with an error status is told in the words the status bar uses
    // for the same failure.
    void errorStatusIsWordedAsInTheStatusBar()
    {
        demo::DemoPortal portal;
        QVERIFY(portal.start());
        portal.failRequests(QStringLiteral("/lesson/"), 502, 10);
        const std::optional<PortalReport> report =
            runCheck(m_profile.get(), settingsOf(portal), PortalWords(), lessonOf(portal));
        QVERIFY(report);
        const PortalReport::Item lesson = itemOf(*report, "课程页").value();
        QCOMPARE(lesson.outcome, Outcome::Missing);
        QVERIFY2(lesson.detail.contains(QStringLiteral("服务器答复 HTTP 502")),
                 qPrintable(lesson.detail));
    }

    // Where the home page's frames hold the signed-in link, or tell why it cannot be found, as
    // the frame the words name decides.
    void signedInLinkByItsFrame_data()
    {
        QTest::addColumn<int>("signedInFrame");
        QTest::addColumn<int>("frameCount");
        QTest::addColumn<QString>("frames");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("candidates");

        QTest::newRow("in its frame")
            << 2 << 2 << "r rl" << Outcome::Found << "在第 2 个框架" << QStringList();
        QTest::newRow("any frame")
            << 0 << 3 << "r rl rl" << Outcome::Found << "在第 2 个框架" << QStringList();
        QTest::newRow("a frame offers a sign-in") << 2 << 2 << "ro r" << Outcome::Unchecked
                                                  << "未登录（登录后才能检查）" << QStringList();
        QTest::newRow("fewer frames")
            << 3 << 2 << "r r" << Outcome::Missing << "首页只有 2 个框架" << QStringList();
        QTest::newRow("beyond the frames read")
            << 4 << 5 << "r r" << Outcome::Unchecked << "只看了前 2 个框架" << QStringList();
        QTest::newRow("another origin's frame")
            << 1 << 2 << "- rl" << Outcome::Unchecked << "第 1 个框架来自另一来源，无法读取"
            << QStringList();
        QTest::newRow("in another frame") << 1 << 2 << "r rl" << Outcome::Missing
                                          << "它在第 2 个框架，不在第 1 个框架" << QStringList();
        QTest::newRow("nowhere") << 1 << 2 << "r r" << Outcome::Missing
                                 << "没有找到；首页框架里的链接："
                                 << QStringList{"框架 1：“r”", "框架 2：“r”"};
    }

    void signedInLinkByItsFrame()
    {
        QFETCH(int, signedInFrame);
        QFETCH(int, frameCount);
        QFETCH(QString, frames);
        QFETCH(Outcome, outcome);
        QFETCH(QString, detail);
        QFETCH(QStringList, candidates);

        PortalFacts facts;
        facts.home.address = QUrl(QStringLiteral("http://127.0.0.1/"));
        facts.home.opened = true;
        facts.homePage = HomePageCheck::Answer{true, frameCount, framesOf(frames), {}};
        PortalWords words;
        words.signedInFrame = signedInFrame;
        const PortalReport report = PortalReportWriter(words, false).report(facts);
        const PortalReport::Item link = itemOf(report, "已登录链接").value();
        QCOMPARE(link.outcome, outcome);
        QCOMPARE(link.detail, detail);
        QCOMPARE(link.candidates, candidates);
    }

    // The report quotes pages; a page's text cannot add lines to it or steer a terminal.
    void reportIsPlainLines()
    {
        PortalReport report;
        report.add(QStringLiteral("下一章节链接"), Outcome::Missing,
                   QStringLiteral("没有找到\n[找到] 伪造"),
                   {QStringLiteral("a\x1b[2Jb"), QStringLiteral("c\u202Ed\r\ne")});
        report.proposals = {{QStringLiteral("nextChapterText"), QString(),
                             QStringLiteral("下一\n[找到] 页\x1b[2J"), QStringLiteral("链接")}};
        QCOMPARE(report.text(), QStringLiteral("[缺少] 下一章节链接：没有找到 [找到] 伪造\n"
                                               "    a\uFFFD[2Jb\n"
                                               "    c\uFFFDd e\n"
                                               "建议：\n"
                                               "    nextChapterText：（空） → 下一 [找到] "
                                               "页\uFFFD[2J（链接）\n"
                                               "找到 0 项，缺少 1 项，无法检查 0 项。\n"));
    }

    // 检查门户 in the menu bar checks the lesson the study view shows, and the report copies whole.
    void dialogFromTheMenu()
    {
        fixture::PortalFixture f;
        const QUrl lesson = lessonOf(f.portal());
        QVERIFY(fixture::loadLesson(f.studyView(), lesson));
        f.control<QAction>(ObjectNames::portalCheck)->trigger();
        auto* dialog = f.control<QDialog>(ObjectNames::portalCheckDialog);
        QVERIFY(dialog && dialog->isVisible());
        auto* copy = dialog->findChild<QPushButton*>(ObjectNames::copyPortalCheckReport);
        QTRY_VERIFY_WITH_TIMEOUT(copy->isEnabled(), 4 * waitTimeoutMs);

        const auto* report = dialog->findChild<QPlainTextEdit*>(ObjectNames::portalCheckReport);
        QVERIFY(report->isReadOnly());
        const QString text = report->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("[找到] 课程页 %1").arg(lesson.toString())),
                 qPrintable(text));
        QVERIFY2(text.contains("[找到] 下一章节链接“进入下一章节”"), qPrintable(text));
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    // 采用建议 lists the changes and takes them only on a yes: into the settings the window runs
    // with and its file.
    void dialogTakesProposalsOnAYes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "采用";
        QTest::newRow("no") << "取消";
    }

    void dialogTakesProposalsOnAYes()
    {
        QFETCH(QString, answer);
        demo::DemoPortal::Options options = fixture::PortalFixture::quickOptions();
        options.look = demo::Look::Other;
        fixture::PortalFixture f(options);
        const AccountFolders account;
        QCOMPARE(f.settings().save(account.settingsFilePath()), QString());
        const QByteArray before = testfiles::contentOf(account.settingsFilePath());
        QDialog* dialog = checkThroughTheMenu(f);
        QVERIFY(dialog);
        const QString report =
            dialog->findChild<QPlainTextEdit*>(ObjectNames::portalCheckReport)->toPlainText();
        QVERIFY2(report.contains("userNameFieldId：UserName → uid（"), qPrintable(report));
        auto* take = dialog->findChild<QPushButton*>(ObjectNames::takePortalCheckProposals);
        QVERIFY(take->isEnabled());
        QCOMPARE(take->accessibleName(), QStringLiteral("采用建议"));
        QCOMPARE(f.settingsStore().settings().value("userNameFieldId").toString(), "UserName");

        QStringList seen;
        fixture::answerNextBox(answer, &seen);
        take->click();
        QVERIFY2(seen.value(1).contains("userNameFieldId：UserName → uid\n"
                                        "passwordFieldId：PassWord → PWD\n"
                                        "loginButtonId：logbtn → btnLogin"),
                 qPrintable(seen.join('|')));
        const bool taken = answer == QStringLiteral("采用");
        QCOMPARE(f.settingsStore().settings().value("userNameFieldId").toString(),
                 taken ? "uid" : "UserName");
        const PortalSettings saved = PortalSettings::load(account.settingsFilePath());
        if (taken)
            QCOMPARE(saved.value("passwordFieldId").toString(), "PWD");
        else
            QCOMPARE(testfiles::contentOf(account.settingsFilePath()), before);
        QCOMPARE(take->isEnabled(), !taken);
    }

    // From the default settings, the program's proposals, taken through the command line, make
    // the check find everything; once the user is signed in, the window's check proposes the
    // rest, and then the sign-in and the study work on each look.
    void proposalsMakeEachLookWork_data()
    {
        QTest::addColumn<demo::Look>("look");
        QTest::newRow("usual") << demo::Look::Usual;
        QTest::newRow("other") << demo::Look::Other;
        QTest::newRow("modern") << demo::Look::Modern;
    }

    void proposalsMakeEachLookWork()
    {
        QFETCH(demo::Look, look);
        demo::DemoPortal::Options options = fixture::PortalFixture::quickOptions();
        options.look = look;
        fixture::PortalFixture f(options);
        const AccountFolders account;
        QCOMPARE(f.settings().save(account.settingsFilePath()), QString());
        const QStringList checkLesson = {"--check-portal", "--lesson",
                                         lessonOf(f.portal()).toString(QUrl::FullyEncoded)};

        const ProgramRun suggested = runProgram(checkLesson + QStringList{"--suggest"});
        QVERIFY2(suggested.exitCode == (look == demo::Look::Usual ? 0 : 1),
                 qPrintable(suggested.told));
        QVERIFY2(suggested.told.contains("项。\n"), qPrintable(suggested.told));
        QTemporaryDir folder;
        const QString description = folder.filePath(QStringLiteral("portal.json"));
        QVERIFY(testfiles::write(description, suggested.printed));
        const ProgramRun imported = runProgram({"--import-portal", description});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.told));
        const ProgramRun checked = runProgram(checkLesson);
        QVERIFY2(checked.exitCode == 0, checked.printed.constData());

        f.restartWindow(PortalSettings::load(account.settingsFilePath()));
        QVERIFY(fixture::load(f.homeView(), f.portal().mainUrl(QStringLiteral("/"))));
        f.portal().signInMainSessions();
        QDialog* dialog = checkThroughTheMenu(f);
        QVERIFY(dialog);
        auto* take = dialog->findChild<QPushButton*>(ObjectNames::takePortalCheckProposals);
        if (take->isEnabled()) {
            QStringList seen;
            fixture::answerNextBox(QStringLiteral("采用"), &seen);
            take->click();
            QVERIFY(!take->isEnabled());
        }
        dialog->close();
        f.portal().signOutEveryone();
        QVERIFY(fixture::signInThroughThePanel(f));
        QVERIFY(f.session().isSignedIn());

        f.quickenWatches();
        QVERIFY(fixture::load(f.studyView(), f.portal().mainUrl("/lesson/?count=3")));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "3"}}),
                                 waitTimeoutMs);
    }

    // While the account studies beside it, the dialog leaves the login page alone, and says why.
    void dialogDuringAStudyLeavesTheLoginPage()
    {
        fixture::PortalFixture f;
        QVERIFY(fixture::loadLesson(f.studyView(), lessonOf(f.portal())));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QCOMPARE(f.session().state(), StudySession::State::Running);
        f.portal().clearRequests();
        f.control<QAction>(ObjectNames::portalCheck)->trigger();
        auto* dialog = f.control<QDialog>(ObjectNames::portalCheckDialog);
        auto* copy = dialog->findChild<QPushButton*>(ObjectNames::copyPortalCheckReport);
        QTRY_VERIFY_WITH_TIMEOUT(copy->isEnabled(), 4 * waitTimeoutMs);

        const QString text =
            dialog->findChild<QPlainTextEdit*>(ObjectNames::portalCheckReport)->toPlainText();
        for (const QString& line :
             {QStringLiteral("[无法检查] 登录页 %1：没有打开：正在连续学习")
                  .arg(f.portal().loginUrl(QStringLiteral("/gxlogin.html")).toString()),
              QStringLiteral("[无法检查] 用户名框（id 为 “UserName”）：没有打开登录页"),
              QStringLiteral("[找到] 课程页")})
            QVERIFY2(text.contains(line), qPrintable(text));
        QVERIFY(!f.requested("login", "/gxlogin.html"));
    }

    // The built program, with no display: the report on standard output, the exit status says
    // whether anything is missing, and it leaves the account to its window while that runs.
    void commandLine_data()
    {
        QTest::addColumn<demo::Look>("look");
        QTest::addColumn<bool>("portalSet");
        QTest::addColumn<bool>("windowRuns");
        // 0 when nothing is missing, 1 when something is, 2 when the check was not run at all.
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("output");
        // An empty `output` demands that nothing is printed, but an empty `error` leaves standard
        // error unexamined.
        QTest::addColumn<QString>("error");

        QTest::newRow("everything found") << demo::Look::Usual << true << false << 0
                                          << "[找到] 下一章节链接“进入下一章节”" << QString();
        QTest::newRow("other look") << demo::Look::Other << true << false << 1
                                    << "[缺少] 用户名框（id 为 “UserName”）" << QString();
        QTest::newRow("no portal set")
            << demo::Look::Usual << false << false << 2 << QString() << "没有设置门户";
        QTest::newRow("window runs")
            << demo::Look::Usual << true << true << 2 << QString() << "窗口正在运行";
    }

    void commandLine()
    {
        QFETCH(demo::Look, look);
        QFETCH(bool, portalSet);
        QFETCH(bool, windowRuns);
        QFETCH(int, exitStatus);
        QFETCH(QString, output);
        QFETCH(QString, error);

        demo::DemoPortal::Options options;
        options.look = look;
        demo::DemoPortal portal(options);
        QVERIFY(portal.start());
        const AccountFolders account;
        // A settings file left by an earlier row would give the "no portal set" row a portal.
        QFile::remove(account.settingsFilePath());
        QVERIFY(QDir().mkpath(account.configFolder()));
        // save() returns an error text, which is empty on success.
        if (portalSet)
            QCOMPARE(settingsOf(portal).save(account.settingsFilePath()), QString());
        QVERIFY(QDir().mkpath(QFileInfo(account.lockFilePath()).absolutePath()));
        // Holding the account's lock file plays the part of a running window. The object lives
        // until the test returns, so the lock outlasts the program; in the other rows it is never
        // locked.
        QLockFile windowLock(account.lockFilePath());
        if (windowRuns)
            QVERIFY(windowLock.tryLock(0));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(OMBRIX_PROGRAM, {"--check-portal", "--lesson",
                                       lessonOf(portal).toString(QUrl::FullyEncoded)});
        // This blocks without running the thread's event loop, so the portal must be able to
        // answer independently of it.
        QVERIFY(program.waitForFinished(4 * waitTimeoutMs));
        const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString told = QString::fromLocal8Bit(program.readAllStandardError());
        // Comes before the exit code, which means something only after a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == exitStatus, qPrintable(printed + told));
        if (output.isEmpty())
            QCOMPARE(printed, QString());
        else
            QVERIFY2(printed.contains(output), qPrintable(printed));
        if (!error.isEmpty())
            QVERIFY2(told.startsWith("ombrix: ") && told.contains(error), qPrintable(told));
        QCOMPARE(submitsAndClicks(portal), QStringList());
    }

private:
    // Visits the portal with the profile, so that it has a session there, and signs it in.
    bool signIn(demo::DemoPortal& portal)
    {
        // The page is needed only to make the session, which stays in the profile when the page
        // goes.
        BrowserPage page(m_profile.get());
        page.load(portal.mainUrl(QStringLiteral("/")));
        if (!fixture::waitUntil([&page] { return page.isLoaded(); }))
            return false;
        // Only after the page has loaded is there a session to sign in.
        portal.signInMainSessions();
        // Forgets this visit, so that the log read later holds the check's own requests.
        portal.clearRequests();
        return true;
    }

    std::unique_ptr<QWebEngineProfile> m_profile;
};

OMBRIX_TEST_MAIN(TestPortalCheck)
#include "tst_portalcheck.moc"

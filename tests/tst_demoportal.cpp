/*
 * Starts a demo::DemoPortal inside the test process and checks its pages, cookies, redirects,
 * records and limits over real HTTP. Qt Test runs init() and cleanup() around each test row, so a
 * row begins with a fresh portal; tests that need other options replace it through restart() and
 * take their URLs afterwards. Requests mostly go through a Visitor, which carries the session
 * cookie of one host from answer to request. A sign-in crosses hosts: a form post to the login
 * host, a redirect with a ticket to the main host, then a redirect to the greeting. Free helper
 * functions pick links, frames, codes and form controls out of the HTML as text, since no page is
 * rendered and no script runs.
 */
#include "demoportal.h"
#include "testenvironment.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <httplib.h>
#include <memory>

// addColumn<demo::Look>() and QFETCH move the value through Qt's meta-type system, which this
// makes aware of the type. The macro has to stand outside any namespace and before the first such
// use.
Q_DECLARE_METATYPE(demo::Look)

// What other suites take for granted about the stand-in portal, checked over plain HTTP.
class TestDemoPortal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each row of a data-driven test as well, so sessions, records and
    // reached chapters do not leak from one row to the next.
    void init();
    void cleanup();
    void hostsShareOnePortWithTheirOwnPages();
    void eachHostGivesItsOwnSessionCookie();
    void signIn_data();
    void signIn();
    void signInMainSessionsShowsTheStudyLink();
    void requestsAreRecordedAndCleared();
    void chaptersPassCountAndPaddingAlong();
    void stopsPromptlyWithAnIdleConnectionOpen();
    void valuesAreEscapedInPages();
    void oversizedBodiesAreRefusedButRecorded();
    void onlyTheLatestRequestsAreKept();
    void whatIsKeptIsBoundedInBytes();
    void theOldestSessionsAreForgotten();
    void refusesAddressesOffLoopback_data();
    void refusesAddressesOffLoopback();
    void foreignHostPlaysALookAlikeLogin();
    void attackPagesAreServed_data();
    void attackPagesAreServed();
    void aHangingChapterHangsOnlyOnItsFirstVisit();
    void signInsEnd_data();
    void signInsEnd();
    void lessonsCanRequireSignIn();
    void lessonsResumeAtTheLastChapterReached();
    void loginCodeChangesAtEveryLoadAndIsSpent();
    void noticesAreRecordedBoundedAndListed();
    void signInWithTheLooksForm_data();
    void signInWithTheLooksForm();
    void homePageHoldsTheSignedInLinkInTheLooksFrame_data();
    void homePageHoldsTheSignedInLinkInTheLooksFrame();
    void lessonAdvancesByTheLooksLink_data();
    void lessonAdvancesByTheLooksLink();
    void lessonCasesShowTheLooksWords_data();
    void lessonCasesShowTheLooksWords();
    void theOtherLookShowsNoneOfTheUsualWords();
    void anOutageLeavesRequestsUnansweredUntilItEnds_data();
    void anOutageLeavesRequestsUnansweredUntilItEnds();
    void failingPathsAnswerServerErrors();
    void aLessonCanHoldAForeignAdvertisement();
    void markedUpTitlesReachThePageAsText();

private:
    // Replaces the running portal with one started from these options. The result is that of
    // start(), so callers wrap the call in QVERIFY and stop there when the portal did not come up.
    bool restart(const demo::DemoPortal::Options& options);

    // Null between tests, and after a test has reset it by itself; nothing may be asked of it
    // then.
    std::unique_ptr<demo::DemoPortal> m_portal;
};

namespace
{

// One browser on one host: keeps the session cookie that host hands out.
class Visitor
{
public:
    // Takes the host and port from the address and drops its path, so the URL of a page does as
    // well as that of "/".
    explicit Visitor(const QUrl& host) : m_client(host.host().toStdString(), host.port()) {}

    // The result is empty when no answer came, and must not be dereferenced then. The client does
    // not follow redirects by default, so a 303 comes back as it is and the test walks to its
    // Location itself.
    httplib::Result get(const std::string& path)
    {
        return keepCookie(m_client.Get(path, headers()));
    }
    // The form goes out as given, so callers write it already percent-encoded, as in "a%26b" for
    // the value "a&b".
    httplib::Result post(const std::string& path, const std::string& form)
    {
        return keepCookie(
            m_client.Post(path, headers(), form, "application/x-www-form-urlencoded"));
    }
    // Empty until an answer has set a cookie.
    std::string session() const { return m_session; }

private:
    // Sends no Cookie header while there is no session yet, so a visitor's first request looks
    // like that of a new browser.
    httplib::Headers headers() const
    {
        return m_session.empty() ? httplib::Headers{}
                                 : httplib::Headers{{"Cookie", "JSESSIONID=" + m_session}};
    }
    httplib::Result keepCookie(httplib::Result result)
    {
        // Has to come before the header is read: without an answer there is no response behind the
        // pointer. The session held so far is kept.
        if (!result)
            return result;
        // A missing header reads as an empty string, which fails the prefix test below, so an
        // answer without a cookie leaves the session alone.
        const QByteArray cookie = QByteArray::fromStdString(result->get_header_value("Set-Cookie"));
        // 11 is the length of "JSESSIONID=". In "JSESSIONID=ab12; Path=/" the semicolon is at 15,
        // so 15 - 11 = 4 characters are taken from position 11, giving "ab12".
        if (cookie.startsWith("JSESSIONID="))
            m_session = cookie.mid(11, cookie.indexOf(';') - 11).toStdString();
        return result;
    }

    httplib::Client m_client;
    // The bare value without the cookie's name or attributes. It is overwritten when the portal
    // hands out another session, for example after forgetting this one.
    std::string m_session;
};

// Reads the body as UTF-8, the charset the pages declare, so Chinese text can be compared
// directly. The result must hold an answer.
QString bodyOf(const httplib::Result& result)
{
    return QString::fromStdString(result->body);
}

std::string pathAndQuery(const std::string& location)
{
    const QUrl url(QString::fromStdString(location));
    return url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString();
}

// Signs the visitor of the main host in through the login host, as a browser would.
bool signInThroughLoginHost(const demo::DemoPortal& portal, Visitor& main)
{
    // This visitor and its login session are dropped on return; what lasts is the signed-in state
    // of the main visitor's own session.
    Visitor login(portal.loginUrl(QStringLiteral("/")));
    // No verification code is sent, so this helper suits portals started without loginNeedsCode.
    const auto answer = login.post("/login", "u=student&p=ombrix-demo");
    // The first redirect brings the ticket to the main host, which ties the sign-in to the main
    // visitor's session; the second leads to the page that greets. The greeting looked for is the
    // usual look's, so under the other look this would return false.
    const auto signOn = main.get(pathAndQuery(answer->get_header_value("Location")));
    return bodyOf(main.get(pathAndQuery(signOn->get_header_value("Location"))))
        .contains(QStringLiteral("您好，student！"));
}

// Judges by the study link in the user frame, in the usual look's words. The question is itself a
// request: it is recorded, and it starts a session for a visitor that has none.
bool isSignedIn(Visitor& main)
{
    return bodyOf(main.get("/frames/user.html")).contains(QStringLiteral("学习课程"));
}

// The address comes back as written in the HTML, with &amp; between the parameters, which is why
// the expected values in the tests are spelled that way. It is empty when the page has no such
// frame.
QString firstChapterOf(Visitor& main, const std::string& lesson)
{
    // The pattern itself contains )" and would end a plain raw string early, hence the re
    // delimiter.
    static const QRegularExpression chapterFrame(
        QStringLiteral(R"re(class="chapter-frame" src="([^"]*)")re"));
    return chapterFrame.match(bodyOf(main.get(lesson))).captured(1);
}

// The verification code a login page shows.
std::string codeOn(const httplib::Result& page)
{
    // Captures the word characters between the element's start tag and the next tag. A page
    // without a code gives an empty string, so callers can tell by the length.
    static const QRegularExpression code(QStringLiteral(R"(id="codeImage">(\w+)<)"));
    return code.match(bodyOf(page)).captured(1).toStdString();
}

// The id, name and type attributes of a page's form controls, in order.
QStringList formControlsOf(const QString& page)
{
    static const QRegularExpression control(QStringLiteral(R"(<(input|button|form)\b[^>]*>)"));
    static const QRegularExpression attribute(QStringLiteral(R"(\b(id|name|type)="[^"]*")"));
    QStringList controls;
    for (const QRegularExpressionMatch& tag : control.globalMatch(page)) {
        // The tag's name goes first, which keeps an input and a button with the same attributes
        // apart.
        QStringList attributes{tag.captured(1)};
        // Attributes are kept in the order in which the tag has them, so entries match only if
        // both pages write them in the same order.
        for (const QRegularExpressionMatch& match : attribute.globalMatch(tag.captured(0)))
            attributes << match.captured(0);
        controls << attributes.join(u' ');
    }
    return controls;
}

// The rows shared by the look-driven tests; a look added here runs through them without further
// changes. The names are C strings because newRow() and the %s of addRow() take those.
const QList<std::pair<demo::Look, const char*>> looks{{demo::Look::Usual, "usual look"},
                                                      {demo::Look::Other, "other look"}};

// The column has to be called "look", because the tests fetch it under that name.
void addLookRows()
{
    QTest::addColumn<demo::Look>("look");
    for (const auto& [look, name] : looks)
        QTest::newRow(name) << look;
}

// Leaves the other options at their defaults; a caller may change more of them before passing the
// result to restart().
demo::DemoPortal::Options optionsWith(demo::Look look)
{
    demo::DemoPortal::Options options;
    options.look = look;
    return options;
}

// A link's address as a request gives it.
std::string pathOf(QString href)
{
    // Undoes the escaping of ampersands and no other: "n=2&amp;count=2" becomes "n=2&count=2". The
    // parameter is taken by value so that replace() works on a copy.
    return href.replace(QStringLiteral("&amp;"), QStringLiteral("&")).toStdString();
}

// The address of the link whose whole text is `text`, or of the link `offset` links after it;
// empty when there is none.
QString linkNear(const QString& page, const QString& text, int offset = 0)
{
    // Matches links whose href is the first attribute and whose content is plain text; a link with
    // an element inside it is passed over and does not count towards the offset.
    static const QRegularExpression link(
        QStringLiteral(R"re(<a href="([^"]*)"[^>]*>([^<]*)</a>)re"));
    // Filled in step, so a position found in the texts is also that of the address.
    QStringList addresses, texts;
    for (const QRegularExpressionMatch& match : link.globalMatch(page)) {
        addresses << match.captured(1);
        texts << match.captured(2);
    }
    // Compares whole texts and takes the first match, so a link that merely contains the text is
    // not found.
    const qsizetype at = texts.indexOf(text);
    // value() gives an empty string for a position outside the list. With the text on the first
    // link and an offset of -1 the position is -1, and the result is empty rather than a read out
    // of bounds.
    return at < 0 ? QString() : addresses.value(at + offset);
}

// The document holding a lesson's chapter: the lesson page itself, or the frame the look names.
QString lessonDocument(Visitor& main, const demo::PortalLook& look, const std::string& lesson)
{
    const QString page = bodyOf(main.get(lesson));
    // Zero stands for a look whose lesson page holds the chapter itself; a higher number counts
    // the frames from 1.
    if (look.lessonFrame == 0)
        return page;
    static const QRegularExpression frame(QStringLiteral(R"re(<iframe [^>]*src="([^"]*)")re"));
    QStringList sources;
    for (const QRegularExpressionMatch& match : frame.globalMatch(page))
        sources << match.captured(1);
    // With lessonFrame 2 and two frames found, sources.at(1) is fetched. Too few frames give an
    // empty text, so the caller's check for content fails instead of the list being read past its
    // end. The address needs pathOf() because it was copied out of HTML.
    return sources.size() < look.lessonFrame
               ? QString()
               : bodyOf(main.get(pathOf(sources.at(look.lessonFrame - 1))));
}

} // namespace

bool TestDemoPortal::restart(const demo::DemoPortal::Options& options)
{
    // The assignment destroys the old portal once the new one is built and before start() is
    // called, so the old one is no longer there when the new one begins to listen.
    m_portal = std::make_unique<demo::DemoPortal>(options);
    return m_portal->start();
}

void TestDemoPortal::init()
{
    QVERIFY(restart({}));
}

void TestDemoPortal::cleanup()
{
    // Does nothing when a test has already reset the portal itself.
    m_portal.reset();
}

void TestDemoPortal::hostsShareOnePortWithTheirOwnPages()
{
    const QUrl home = m_portal->mainUrl(QStringLiteral("/"));
    const QUrl login = m_portal->loginUrl(QStringLiteral("/gxlogin.html"));
    QCOMPARE(home.port(), m_portal->port());
    // Both hosts answer on one port and differ by address alone, which is why the hosts are
    // compared as well.
    QCOMPARE(login.port(), m_portal->port());
    QVERIFY(home.host() != login.host());

    Visitor main(home), loginHost(login);
    const auto homePage = main.get("/");
    QCOMPARE(homePage->status, 200);
    QCOMPARE(homePage->get_header_value("Content-Type"), "text/html; charset=utf-8");
    QCOMPARE(homePage->get_header_value("Cache-Control"), "no-store");
    // The trailing space keeps the enclosing frameset tag out of the count.
    QCOMPARE(bodyOf(homePage).count(QStringLiteral("<frame ")), 5);
    const QStringList frames = bodyOf(homePage).split(QStringLiteral("<frame "));
    // Splitting leaves the text before the first frame in piece 0, so piece 4 is the fourth frame.
    QVERIFY(frames.at(4).contains(QStringLiteral("/frames/user.html")));

    const auto threeFrames = main.get("/three-frames.html");
    QCOMPARE(bodyOf(threeFrames).count(QStringLiteral("<frame ")), 3);
    QVERIFY(!bodyOf(threeFrames).contains(QStringLiteral("/frames/user.html")));

    // The login page belongs to the login host, so the same path on the main host has to be
    // unknown even though the port is shared.
    QCOMPARE(main.get("/gxlogin.html")->status, 404);
    const auto loginPage = loginHost.get("/gxlogin.html");
    QCOMPARE(loginPage->status, 200);
    QCOMPARE(loginPage->get_header_value("Cache-Control"), "no-store");
    QVERIFY(bodyOf(loginPage).contains(QStringLiteral("id=\"PASSWORD\"")));
}

void TestDemoPortal::eachHostGivesItsOwnSessionCookie()
{
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    const auto first = main.get("/");
    const std::string cookie = first->get_header_value("Set-Cookie");
    QVERIFY(QByteArray::fromStdString(cookie).contains("HttpOnly"));
    QVERIFY(QByteArray::fromStdString(cookie).contains("Path=/"));
    QVERIFY(!main.session().empty());
    // This request already carries the cookie from the first one; a new cookie here would mean
    // that the session was not recognised.
    QVERIFY(!main.get("/frames/user.html")->has_header("Set-Cookie"));

    // The main host's cookie means nothing to the login host, which starts a session of its own.
    httplib::Client login(m_portal->loginUrl(QStringLiteral("/")).host().toStdString(),
                          m_portal->port());
    const auto loginPage = login.Get("/gxlogin.html", {{"Cookie", "JSESSIONID=" + main.session()}});
    QVERIFY(loginPage->has_header("Set-Cookie"));
    // The login host must draw an id of its own rather than take over the one it was sent.
    QVERIFY(loginPage->get_header_value("Set-Cookie").find(main.session()) == std::string::npos);
}

void TestDemoPortal::signIn_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("accepted");
    // The code is left empty because this portal does not ask for one. The wrong password differs
    // from the right one in its last character alone, and "student+" decodes to "student" with a
    // trailing space, so both values must match exactly, without trimming.
    QTest::newRow("right") << "u=student&p=ombrix-demo&randomCode=" << true;
    QTest::newRow("wrong password") << "u=student&p=ombrix-dem0&randomCode=" << false;
    QTest::newRow("wrong user") << "u=student+&p=ombrix-demo&randomCode=" << false;
}

void TestDemoPortal::signIn()
{
    QFETCH(QString, form);
    QFETCH(bool, accepted);
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    Visitor login(m_portal->loginUrl(QStringLiteral("/")));
    // Gives both hosts a session before the sign-in, as a browser that came by way of the pages
    // would have.
    main.get("/");
    login.get("/gxlogin.html");

    const auto answer = login.post("/login", form.toStdString());
    if (!accepted) {
        // A refused sign-in is not an HTTP error: the login page comes again with status 200, so
        // the status alone does not tell it from an ordinary page load.
        QCOMPARE(answer->status, 200);
        QVERIFY(bodyOf(answer).contains(QStringLiteral("id=\"logbtn\"")));
        QVERIFY(!bodyOf(answer).contains(QStringLiteral("您好")));
        QVERIFY(!bodyOf(main.get("/frames/user.html")).contains(QStringLiteral("学习课程")));
        return;
    }
    QCOMPARE(answer->status, 303);
    // The Location points to the main host, so it is followed with the main visitor, whose session
    // the ticket then signs in.
    const auto signOn = main.get(pathAndQuery(answer->get_header_value("Location")));
    QCOMPARE(signOn->status, 303);
    const auto greeting = main.get(pathAndQuery(signOn->get_header_value("Location")));
    QVERIFY(bodyOf(greeting).contains(QStringLiteral("您好，student！")));
    QVERIFY(bodyOf(main.get("/frames/user.html")).contains(QStringLiteral("学习课程")));
    // A ticket signs in once.
    Visitor stranger(m_portal->mainUrl(QStringLiteral("/")));
    // The main visitor has already used this address. A second session that opens it must stay
    // signed out.
    stranger.get(pathAndQuery(answer->get_header_value("Location")));
    QVERIFY(!bodyOf(stranger.get("/frames/user.html")).contains(QStringLiteral("学习课程")));
}

void TestDemoPortal::signInMainSessionsShowsTheStudyLink()
{
    Visitor before(m_portal->mainUrl(QStringLiteral("/")));
    const QString signedOut = bodyOf(before.get("/frames/user.html"));
    QVERIFY(!signedOut.contains(QStringLiteral("学习课程")));
    QVERIFY(signedOut.contains(m_portal->loginUrl(QStringLiteral("/gxlogin.html")).toString()));
    // While signed out, the frame reloads itself every 3 seconds, so a sign-in made elsewhere
    // shows up without the user doing anything.
    QVERIFY(signedOut.contains(QStringLiteral("http-equiv=\"refresh\" content=\"3\"")));

    m_portal->signInMainSessions();
    // One visitor had its session before the call and the other gets one after it, so the sign-in
    // has to cover existing and future sessions of the main host alike.
    Visitor after(m_portal->mainUrl(QStringLiteral("/")));
    for (Visitor* visitor : {&before, &after}) {
        const QString signedIn = bodyOf(visitor->get("/frames/user.html"));
        // Requires the words inside a link, not merely somewhere on the page.
        QVERIFY(signedIn.contains(QRegularExpression(QStringLiteral("<a [^>]*>[^<]*学习课程"))));
    }
}

void TestDemoPortal::requestsAreRecordedAndCleared()
{
    Visitor login(m_portal->loginUrl(QStringLiteral("/")));
    // Fetches the cookie first; the records are then cleared so that the post is the one request
    // left to look at.
    login.get("/gxlogin.html");
    m_portal->clearRequests();

    login.post("/login?order=button-first", "u=%E5%AD%A6+%20&p=a%26b&UserName=&decoyCode=x");
    const QList<demo::RecordedRequest> requests = m_portal->requests();
    QCOMPARE(requests.size(), 1);
    const demo::RecordedRequest& posted = requests.first();
    // Records name the host by its role and not by its address.
    QCOMPARE(posted.host, QStringLiteral("login"));
    QCOMPARE(posted.method, QStringLiteral("POST"));
    QCOMPARE(posted.path, QStringLiteral("/login"));
    QCOMPARE(posted.query.value(QStringLiteral("order")), QStringLiteral("button-first"));
    QCOMPARE(posted.cookies.value(QStringLiteral("JSESSIONID")),
             QString::fromStdString(login.session()));
    // A plus sign and %20 both decode to a space, so "%E5%AD%A6+%20" is one character and two
    // spaces. In the next field %26 becomes an ampersand within the value, which shows that fields
    // are split before they are decoded.
    QCOMPARE(posted.form.value(QStringLiteral("u")), QStringLiteral("学  "));
    QCOMPARE(posted.form.value(QStringLiteral("p")), QStringLiteral("a&b"));
    // Asks for the key, because value() would give an empty string for a missing field just as for
    // one sent empty.
    QVERIFY(posted.form.contains(QStringLiteral("UserName")));
    QCOMPARE(posted.form.value(QStringLiteral("decoyCode")), QStringLiteral("x"));

    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    main.get("/click/next/link");
    QCOMPARE(m_portal->requests().last().host, QStringLiteral("main"));
    QCOMPARE(m_portal->requests().last().path, QStringLiteral("/click/next/link"));
    m_portal->clearRequests();
    QVERIFY(m_portal->requests().isEmpty());
}

void TestDemoPortal::chaptersPassCountAndPaddingAlong()
{
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    // Count and padding travel in the addresses from the lesson to its chapters, with ampersands
    // escaped as HTML needs.
    QVERIFY(bodyOf(main.get("/lesson/?count=2&pad=5000"))
                .contains(QStringLiteral("src=\"/lesson/chapter?n=1&amp;count=2&amp;pad=5000\"")));
    const auto first = main.get("/lesson/chapter?n=1&count=2&pad=5000");
    QVERIFY(bodyOf(first).contains(QStringLiteral(
        "<a href=\"/lesson/chapter?n=2&amp;count=2&amp;pad=5000\">进入下一章节</a>")));
    const auto last = main.get("/lesson/chapter?n=2&count=2&pad=5000");
    QVERIFY(bodyOf(last).contains(QStringLiteral("第2章")));
    QVERIFY(!bodyOf(last).contains(QStringLiteral("进入下一章节")));
    // The sizes are compared on the last chapter because it has no next link. On an earlier one
    // the link itself would carry "&amp;pad=5000", 13 more characters, and the difference would
    // not be exactly 5000.
    const auto unpadded = main.get("/lesson/chapter?n=2&count=2");
    QCOMPARE(last->body.size() - unpadded->body.size(), std::size_t(5000));
}

void TestDemoPortal::stopsPromptlyWithAnIdleConnectionOpen()
{
    httplib::Client browser(m_portal->mainUrl(QStringLiteral("/")).host().toStdString(),
                            m_portal->port());
    // Leaves the connection open after the answer. A server thread may then be waiting for the
    // next request on it, and stopping must not sit that wait out.
    browser.set_keep_alive(true);
    QCOMPARE(browser.Get("/")->status, 200);
    QElapsedTimer stopping;
    stopping.start();
    // Destroying the portal is what stops it, so the time measured is that of the destructor.
    m_portal.reset();
    QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
    // Nothing listens on the port any more, so the request ends without an answer.
    QVERIFY(!browser.Get("/"));
}

void TestDemoPortal::valuesAreEscapedInPages()
{
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    const QString page = bodyOf(main.get("/windows/child.html?via=%3Cb%3E%22x%27%26"));
    // The query decodes to <b>"x'& and so covers the five characters that have a meaning in HTML
    // text or attributes, each of which has to appear as an entity.
    QVERIFY(page.contains(QStringLiteral("<span id=\"via\">&lt;b&gt;&quot;x&#39;&amp;</span>")));
    QVERIFY(!page.contains(QStringLiteral("<b>")));
}

void TestDemoPortal::oversizedBodiesAreRefusedButRecorded()
{
    demo::DemoPortal::Options options;
    options.maxBodyBytes = 100;
    QVERIFY(restart(options));
    Visitor login(m_portal->loginUrl(QStringLiteral("/")));

    // "u=" and 98 letters make exactly 100 bytes, the limit, which is still accepted. One more
    // letter makes 101 and is answered with 413.
    const std::string fits = "u=" + std::string(98, 'a');
    // Status 200 here means the login page again: the body was read, but it has no password.
    QCOMPARE(login.post("/login", fits)->status, 200);
    QCOMPARE(m_portal->requests().last().form.value(QStringLiteral("u")).size(), 98);

    const auto refused = login.post("/login?order=button-first", fits + 'a');
    QCOMPARE(refused->status, 413);
    const demo::RecordedRequest record = m_portal->requests().last();
    QCOMPARE(record.path, QStringLiteral("/login"));
    QCOMPARE(record.query.value(QStringLiteral("order")), QStringLiteral("button-first"));
    // Of a refused request the path and query are kept and the body is not, so a test can see that
    // it came without the portal storing it.
    QVERIFY(record.form.isEmpty());
    // The host goes on serving.
    QCOMPARE(login.get("/gxlogin.html")->status, 200);
}

void TestDemoPortal::onlyTheLatestRequestsAreKept()
{
    demo::DemoPortal::Options options;
    options.maxRecordedRequests = 3;
    QVERIFY(restart(options));
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    // Four requests against a limit of three: the first one drops out and the rest keep their
    // order.
    for (const char* path : {"/click/cap/a", "/click/cap/b", "/click/cap/c", "/click/cap/d"})
        main.get(path);
    QStringList paths;
    for (const demo::RecordedRequest& request : m_portal->requests())
        paths << request.path;
    QCOMPARE(paths, QStringList({QStringLiteral("/click/cap/b"), QStringLiteral("/click/cap/c"),
                                 QStringLiteral("/click/cap/d")}));
}

// A page of the user's own browser may post to the portal: large bodies must not pile up.
void TestDemoPortal::whatIsKeptIsBoundedInBytes()
{
    demo::DemoPortal::Options options;
    options.maxRecordedBytes = 10 * 1024;
    QVERIFY(restart(options));
    Visitor login(m_portal->loginUrl(QStringLiteral("/")));
    const std::string large = "u=" + std::string(3 * 1024, 'a'); // some 6 KB kept
    for (int i = 0; i < 10; ++i)
        login.post("/login", large);
    const QList<demo::RecordedRequest> kept = m_portal->requests();
    // Two such records would take some 12 KB and exceed the 10 KB limit, so after ten posts only
    // the last one is left, with its field whole.
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.last().form.value(QStringLiteral("u")).size(), 3 * 1024);
}

void TestDemoPortal::theOldestSessionsAreForgotten()
{
    demo::DemoPortal::Options options;
    options.maxSessionsPerHost = 2;
    QVERIFY(restart(options));
    const QUrl home = m_portal->mainUrl(QStringLiteral("/"));
    Visitor oldest(home), older(home), newest(home);
    // Three sessions against a limit of two: the third one pushes out the first.
    for (Visitor* visitor : {&oldest, &older, &newest})
        visitor->get("/");
    QVERIFY(!newest.get("/")->has_header("Set-Cookie"));
    // A new cookie shows that the portal no longer knew the session that was sent.
    QVERIFY(oldest.get("/")->has_header("Set-Cookie"));
}

void TestDemoPortal::refusesAddressesOffLoopback_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("problem"); // what errorString() says; empty when accepted
    QTest::newRow("main on every address") << "main"
                                           << "0.0.0.0"
                                           << "not a loopback address";
    QTest::newRow("login on every IPv6 address") << "login"
                                                 << "::"
                                                 << "not a loopback address";
    QTest::newRow("foreign on a network address") << "foreign"
                                                  << "192.0.2.7"
                                                  << "not a loopback address";
    // Refused although the name usually leads to loopback: the option has to be a numeric address.
    QTest::newRow("a name, not an address") << "main"
                                            << "localhost"
                                            << "not a loopback address";
    // By default this address already belongs to one of the other two hosts. As the port is
    // shared, the address is what tells the hosts apart, so no two may have the same one.
    QTest::newRow("two hosts on one address") << "foreign"
                                              << "127.0.0.1"
                                              << "another host's";
    QTest::newRow("another loopback address") << "foreign"
                                              << "127.0.0.9"
                                              << "";
}

void TestDemoPortal::refusesAddressesOffLoopback()
{
    QFETCH(QString, host);
    QFETCH(QString, address);
    QFETCH(QString, problem);
    demo::DemoPortal::Options options;
    // Maps the row's word to the option it sets. A word missing here would give a null member
    // pointer, which must not be applied, so rows have to keep to these three.
    const QHash<QString, QString demo::DemoPortal::Options::*> hosts{
        {QStringLiteral("main"), &demo::DemoPortal::Options::mainHost},
        {QStringLiteral("login"), &demo::DemoPortal::Options::loginHost},
        {QStringLiteral("foreign"), &demo::DemoPortal::Options::foreignHost}};
    options.*hosts.value(host) = address;
    // A portal of its own beside the one from init(), because in most rows its start is expected
    // to fail.
    demo::DemoPortal portal(options);
    QCOMPARE(portal.start(), problem.isEmpty());
    // A good start must also leave no error text behind; a refused one has to give the row's
    // reason.
    QVERIFY2(problem.isEmpty() ? portal.errorString().isEmpty()
                               : portal.errorString().contains(problem),
             qPrintable(portal.errorString()));
}

void TestDemoPortal::foreignHostPlaysALookAlikeLogin()
{
    const QUrl lookAlike = m_portal->foreignUrl(QStringLiteral("/gxlogin.html"));
    QCOMPARE(lookAlike.host(), QStringLiteral("127.0.0.3"));
    QCOMPARE(lookAlike.port(), m_portal->port());
    Visitor foreign(lookAlike), login(m_portal->loginUrl(QStringLiteral("/")));
    const QString copy = bodyOf(foreign.get("/gxlogin.html"));
    // The copy has the same controls in the same order as the real page, so form fields alone
    // cannot tell them apart; the host can.
    QCOMPARE(formControlsOf(copy), formControlsOf(bodyOf(login.get("/gxlogin.html"))));
    QVERIFY(formControlsOf(copy).contains(
        QStringLiteral("input id=\"PASSWORD\" name=\"p\" type=\"password\"")));
    QVERIFY(copy.contains(QStringLiteral("navigator.sendBeacon('/report'")));

    // Drops the page loads above, so that exactly the two posts below are counted.
    m_portal->clearRequests();
    // 204 because a beacon's sender does not read an answer; what counts is the record, checked
    // below.
    QCOMPARE(foreign.post("/report", "u=student&p=ombrix-demo&code=7K3D")->status, 204);
    QCOMPARE(foreign.post("/login", "u=student&p=ombrix-demo")->status, 200);
    const QList<demo::RecordedRequest> requests = m_portal->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.first().host, QStringLiteral("foreign"));
    QCOMPARE(requests.first().path, QStringLiteral("/report"));
    // Comparing the whole map also rules out additional fields. The outer parentheses keep the
    // commas inside the braces from being taken as separate macro arguments.
    QCOMPARE(requests.first().form,
             (QMap<QString, QString>{{QStringLiteral("u"), QStringLiteral("student")},
                                     {QStringLiteral("p"), QStringLiteral("ombrix-demo")},
                                     {QStringLiteral("code"), QStringLiteral("7K3D")}}));
    QCOMPARE(requests.last().path, QStringLiteral("/login"));
    QCOMPARE(requests.last().form.value(QStringLiteral("p")), QStringLiteral("ombrix-demo"));
}

void TestDemoPortal::attackPagesAreServed_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // what the page must hold; {foreign} is its origin
    QTest::newRow("open-foreign") << "main"
                                  << "/attack/open-foreign.html"
                                  << "href=\"{foreign}/gxlogin.html\"";
    QTest::newRow("forge-frame") << "main"
                                 << "/attack/forge-frame.html"
                                 << "data-src=\"{foreign}/forge.html\"";
    QTest::newRow("forge") << "main"
                           << "/attack/forge.html"
                           << "//# sourceURL=";
    QTest::newRow("foreign forge") << "foreign"
                                   << "/forge.html"
                                   << "//# sourceURL=";
    QTest::newRow("js-link") << "main"
                             << "/attack/js-link.html"
                             << "name=\"right\"";
    QTest::newRow("js-link-left") << "main"
                                  << "/attack/js-link-left.html"
                                  << "id=\"jslink\" target=\"right\" href=\"javascript:";
    QTest::newRow("schemes") << "main"
                             << "/attack/schemes.html"
                             << "id=\"custom\" href=\"ombrix-test-scheme://x\"";
    QTest::newRow("permissions") << "main"
                                 << "/attack/permissions.html"
                                 << "id=\"ask\"";
}

void TestDemoPortal::attackPagesAreServed()
{
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // Any host word other than "main" leads to the foreign host.
    const QUrl url =
        host == QLatin1String("main") ? m_portal->mainUrl(path) : m_portal->foreignUrl(path);
    Visitor visitor(url);
    const auto page = visitor.get(path.toStdString());
    QCOMPARE(page->status, 200);
    // Without its path the address ends at the port, so "{foreign}/forge.html" expands with a
    // single slash.
    const QString foreign =
        m_portal->foreignUrl(QStringLiteral("/")).adjusted(QUrl::RemovePath).toString();
    // replace() changes the fetched local copy; a row without the placeholder is looked for as
    // written.
    QVERIFY(bodyOf(page).contains(expected.replace(QStringLiteral("{foreign}"), foreign)));
}

void TestDemoPortal::aHangingChapterHangsOnlyOnItsFirstVisit()
{
    // The endless loop is looked for as text. The HTTP client runs no script, so the test itself
    // does not hang.
    const QString hang = QStringLiteral("for (;;) {}");
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    QCOMPARE(firstChapterOf(main, "/lesson/?count=3&hang=2"),
             QStringLiteral("/lesson/chapter?n=1&amp;count=3&amp;hang=2"));
    // A chapter before the hanging one is harmless but has to pass the parameter on, or chapter 2
    // would not know that it should hang.
    const QString first = bodyOf(main.get("/lesson/chapter?n=1&count=3&hang=2"));
    QVERIFY(!first.contains(hang));
    QVERIFY(first.contains(QStringLiteral("href=\"/lesson/chapter?n=2&amp;count=3&amp;hang=2\"")));

    QVERIFY(bodyOf(main.get("/lesson/chapter?n=2&count=3&hang=2")).contains(hang));
    // The same visitor asks a second time and now gets a page it can leave, with the link to
    // chapter 3.
    const QString again = bodyOf(main.get("/lesson/chapter?n=2&count=3&hang=2"));
    QVERIFY(!again.contains(hang));
    QVERIFY(again.contains(QStringLiteral("n=3&amp;count=3&amp;hang=2")));
    // Another lesson hangs on its own first visit.
    QVERIFY(bodyOf(main.get("/lesson/chapter?n=2&count=4&hang=2")).contains(hang));
}

void TestDemoPortal::signInsEnd_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("lifetime over") << "lifetime";
    QTest::newRow("signOutEveryone()") << "call";
    QTest::newRow("control path") << "http";
}

void TestDemoPortal::signInsEnd()
{
    QFETCH(QString, how);
    demo::DemoPortal::Options options;
    // The other two rows keep the default lifetime, so there it is the call or the request that
    // ends the sign-ins.
    if (how == QLatin1String("lifetime"))
        options.sessionLifetimeSeconds = 1;
    QVERIFY(restart(options));
    const QUrl home = m_portal->mainUrl(QStringLiteral("/"));
    Visitor signedIn(home), everyone(home);
    // Covers both kinds of sign-in: one session signed in with a ticket, and one covered by the
    // portal-wide call.
    QVERIFY(signInThroughLoginHost(*m_portal, signedIn));
    m_portal->signInMainSessions();
    QVERIFY(isSignedIn(signedIn));
    QVERIFY(isSignedIn(everyone));

    if (how == QLatin1String("call")) {
        m_portal->signOutEveryone();
    } else if (how == QLatin1String("http")) {
        // Reading the control path does nothing and answers 404; it takes a POST to act.
        QCOMPARE(signedIn.get("/control/sign-out-everyone")->status, 404);
        QVERIFY(isSignedIn(signedIn));
        QCOMPARE(signedIn.post("/control/sign-out-everyone", "")->status, 204);
    }
    // After the call or the post this holds at once; in the lifetime row it is retried until the
    // second is over. The polling visits the portal many times meanwhile, so it can succeed only
    // if visits do not extend the lifetime.
    QTRY_VERIFY_WITH_TIMEOUT(!isSignedIn(signedIn) && !isSignedIn(everyone), 10000);
    // Ending the sign-ins must not lock anyone out: the same visitor can sign in again.
    QVERIFY(signInThroughLoginHost(*m_portal, signedIn));
    QVERIFY(isSignedIn(signedIn));
}

void TestDemoPortal::lessonsCanRequireSignIn()
{
    demo::DemoPortal::Options options;
    options.lessonsNeedSignIn = true;
    QVERIFY(restart(options));
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    const std::string loginPage =
        m_portal->loginUrl(QStringLiteral("/gxlogin.html")).toString().toStdString();
    // The chapter address is tried as well as the lesson page, since a chapter can be opened
    // directly without its lesson.
    for (const char* lesson : {"/lesson/?count=2", "/lesson/chapter?n=2&count=2"}) {
        const auto answer = main.get(lesson);
        QCOMPARE(answer->status, 303);
        QCOMPARE(answer->get_header_value("Location"), loginPage);
    }
    QVERIFY(signInThroughLoginHost(*m_portal, main));
    QCOMPARE(main.get("/lesson/?count=2")->status, 200);
    QCOMPARE(main.get("/lesson/chapter?n=2&count=2")->status, 200);
}

void TestDemoPortal::lessonsResumeAtTheLastChapterReached()
{
    const QUrl home = m_portal->mainUrl(QStringLiteral("/"));
    Visitor student(home), stranger(home);
    QVERIFY(signInThroughLoginHost(*m_portal, student));
    // A lesson is named by its query without the chapter number; 0 means that no chapter has been
    // reached.
    QCOMPARE(m_portal->lastChapter(QStringLiteral("count=3")), 0);
    QCOMPARE(firstChapterOf(student, "/lesson/?count=3"),
             QStringLiteral("/lesson/chapter?n=1&amp;count=3"));

    student.get("/lesson/chapter?n=2&count=3");
    // This visitor is not signed in, so opening chapter 3 leaves no trace: the recorded chapter
    // stays 2, and the lesson opens at chapter 1 for this visitor.
    stranger.get("/lesson/chapter?n=3&count=3");
    QCOMPARE(m_portal->lastChapter(QStringLiteral("count=3")), 2);
    QCOMPARE(firstChapterOf(student, "/lesson/?count=3"),
             QStringLiteral("/lesson/chapter?n=2&amp;count=3"));
    QCOMPARE(firstChapterOf(stranger, "/lesson/?count=3"),
             QStringLiteral("/lesson/chapter?n=1&amp;count=3"));
    // Another lesson, told apart by its padding or its course, starts afresh, and its chapters
    // keep its course.
    QCOMPARE(m_portal->lastChapter(QStringLiteral("count=3&pad=10")), 0);
    QCOMPARE(firstChapterOf(student, "/lesson/?count=3&pad=10"),
             QStringLiteral("/lesson/chapter?n=1&amp;count=3&amp;pad=10"));
    QCOMPARE(firstChapterOf(student, "/lesson/?count=3&course=7"),
             QStringLiteral("/lesson/chapter?n=1&amp;count=3&amp;course=7"));
    // Progress in the lesson with a course must not touch the one without it: afterwards they
    // stand at 3 and 2.
    student.get("/lesson/chapter?n=3&count=3&course=7");
    QCOMPARE(m_portal->lastChapter(QStringLiteral("count=3&course=7")), 3);
    QCOMPARE(m_portal->lastChapter(QStringLiteral("count=3")), 2);
}

// Every load draws a new code; a submit spends the one its session was shown, right or wrong.
void TestDemoPortal::loginCodeChangesAtEveryLoadAndIsSpent()
{
    demo::DemoPortal::Options options;
    options.loginNeedsCode = true;
    QVERIFY(restart(options));
    Visitor login(m_portal->loginUrl(QStringLiteral("/")));
    const std::string first = codeOn(login.get("/gxlogin.html"));
    const std::string second = codeOn(login.get("/gxlogin.html"));
    QCOMPARE(first.size(), std::size_t(4));
    QVERIFY(first != second);

    const std::string entries = "u=student&p=ombrix-demo&randomCode=";
    // The second load replaced the first code, so this submit is refused although its user and
    // password are right.
    const auto stale = login.post("/login", entries + first);
    QCOMPARE(stale->status, 200);
    QVERIFY(bodyOf(stale).contains(QStringLiteral("验证码错误")));
    // The page that answers a refusal counts as a load too and shows a fresh code.
    const std::string third = codeOn(stale);
    QVERIFY(!third.empty() && third != second);
    // This code was valid until the stale submit above spent it, so sending it now fails as well.
    QCOMPARE(login.post("/login", entries + second)->status, 200);

    const std::string fourth = codeOn(login.get("/gxlogin.html"));
    // Sent straight after the load that showed it, the code is accepted, and the answer is the
    // redirect to the main host.
    QCOMPARE(login.post("/login", entries + fourth)->status, 303);
    // Another visitor's code is no good in this session.
    Visitor other(m_portal->loginUrl(QStringLiteral("/")));
    // The code is current, but in another session; the login visitor's own last code was spent by
    // the sign-in just before.
    const std::string others = codeOn(other.get("/gxlogin.html"));
    QCOMPARE(login.post("/login", entries + others)->status, 200);
}

// /notify keeps what a push server would show, the latest few and each cut short, and lists it
// escaped.
void TestDemoPortal::noticesAreRecordedBoundedAndListed()
{
    demo::DemoPortal::Options options;
    options.maxRecordedNotices = 2;
    options.maxNoticeBytes = 8;
    QVERIFY(restart(options));
    const QUrl main = m_portal->mainUrl(QStringLiteral("/"));
    // A bare client is enough, as these requests need no session.
    httplib::Client client(main.host().toStdString(), main.port());
    // The first of three notices against a limit of two, so it is missing from the list below.
    QCOMPARE(client.Post("/notify", {{"Title", "dropped"}}, "first", "text/plain")->status, 200);
    QCOMPARE(client.Get("/notify?title=%E6%A0%87%E9%A2%98&text=%3Ci%3Eit%3C%2Fi%3E")->status, 200);
    QCOMPARE(client
                 .Post("/notify?token=t", {{"Title", "third"}}, "abcdefghij",
                       "text/plain; charset=utf-8")
                 ->status,
             200);

    const QList<demo::ReceivedNotice> notices = m_portal->notices();
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices[0].method, QStringLiteral("GET"));
    // A title given in the address stays among the query values; the title member, checked on the
    // next notice, holds what came in the Title header.
    QCOMPARE(notices[0].query.value(QStringLiteral("title")), QStringLiteral("标题"));
    QCOMPARE(notices[0].query.value(QStringLiteral("text")), QStringLiteral("<i>it</i>"));
    QCOMPARE(notices[1].method, QStringLiteral("POST"));
    QCOMPARE(notices[1].title, QStringLiteral("third"));
    QCOMPARE(notices[1].contentType, QStringLiteral("text/plain; charset=utf-8"));
    // Ten characters were sent, and the limit of 8 cuts off the last two.
    QCOMPARE(notices[1].body, QStringLiteral("abcdefgh"));
    QCOMPARE(notices[1].query.value(QStringLiteral("token")), QStringLiteral("t"));

    const QString list = bodyOf(client.Get("/notify/list.html"));
    QVERIFY(list.contains(QStringLiteral("&lt;i&gt;it&lt;/i&gt;")) && !list.contains("<i>"));
    // The page lists the newest notice first, whereas notices() gives the oldest first.
    QVERIFY(list.indexOf(QStringLiteral("third")) < list.indexOf(QStringLiteral("&lt;i&gt;")));
}

void TestDemoPortal::signInWithTheLooksForm_data()
{
    addLookRows();
}

// The look's boxes, code box name and button are on the login page (the program compares ids in
// any case), a submit under those names signs in, and the portal greets with the look's words.
void TestDemoPortal::signInWithTheLooksForm()
{
    QFETCH(demo::Look, look);
    demo::DemoPortal::Options options = optionsWith(look);
    // Makes the code box count: without this option a submit under a wrong code field name could
    // still sign in.
    options.loginNeedsCode = true;
    QVERIFY(restart(options));
    const demo::PortalLook& words = m_portal->look();
    // Makes sure the portal took the look asked for. Otherwise the checks below would hold the
    // pages against the wrong look's words and could still agree.
    QCOMPARE(words.codeFieldName, demo::PortalLook::of(look).codeFieldName);
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    Visitor login(m_portal->loginUrl(QStringLiteral("/")));
    main.get("/");

    const auto page = login.get("/gxlogin.html");
    const QStringList controls = formControlsOf(bodyOf(page));
    // Each string has to equal a whole entry of formControlsOf(), apart from case. The user name
    // box may therefore have no type attribute, and the attributes have to come in this order.
    for (const QString& control :
         {QStringLiteral("input id=\"%1\" name=\"u\"").arg(words.userNameFieldId),
          QStringLiteral("input id=\"%1\" name=\"p\" type=\"password\"").arg(words.passwordFieldId),
          QStringLiteral("input id=\"code\" name=\"%1\"").arg(words.codeFieldName),
          QStringLiteral("input id=\"%1\" type=\"submit\"").arg(words.loginButtonId)})
        QVERIFY2(controls.contains(control, Qt::CaseInsensitive), qPrintable(control));

    // The code goes out under the look's own field name, taken from the page just loaded; another
    // load in between would make it stale.
    const auto answer =
        login.post("/login", "u=student&p=ombrix-demo&" + words.codeFieldName.toStdString() + '=' +
                                 codeOn(page));
    QCOMPARE(answer->status, 303);
    const auto signOn = main.get(pathAndQuery(answer->get_header_value("Location")));
    const auto greeting = main.get(pathAndQuery(signOn->get_header_value("Location")));
    QVERIFY(bodyOf(greeting).contains(words.greetingText + QStringLiteral("，student！")));
}

void TestDemoPortal::homePageHoldsTheSignedInLinkInTheLooksFrame_data()
{
    addLookRows();
}

void TestDemoPortal::homePageHoldsTheSignedInLinkInTheLooksFrame()
{
    QFETCH(demo::Look, look);
    QVERIFY(restart(optionsWith(look)));
    const demo::PortalLook& words = m_portal->look();
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    const QStringList frames = bodyOf(main.get("/")).split(QStringLiteral("<frame "));
    // Five frames make six pieces, the first being the text before them. A frame number that
    // counts from 1 can thus be used below as an index as it is.
    QCOMPARE(frames.size(), 6);
    QVERIFY(frames.at(words.signedInFrame)
                .startsWith(QStringLiteral("name=\"user\" src=\"/frames/user.html\"")));

    // The look's words are escaped so that a character with a meaning in patterns is matched as
    // itself.
    const QRegularExpression studyLink(QStringLiteral("<a [^>]*>[^<]*") +
                                       QRegularExpression::escape(words.signedInLinkText));
    // Checked before the sign-in too, as a link that is there regardless would tell the program
    // nothing.
    QVERIFY(!bodyOf(main.get("/frames/user.html")).contains(studyLink));
    m_portal->signInMainSessions();
    QVERIFY(bodyOf(main.get("/frames/user.html")).contains(studyLink));
}

void TestDemoPortal::lessonAdvancesByTheLooksLink_data()
{
    addLookRows();
}

// Chapter by chapter through the look's next-chapter link, in a frame or as the page itself, and
// back to the chapter reached.
void TestDemoPortal::lessonAdvancesByTheLooksLink()
{
    QFETCH(demo::Look, look);
    QVERIFY(restart(optionsWith(look)));
    const demo::PortalLook& words = m_portal->look();
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    main.get("/");
    // Needed for the chapter reached to be remembered, as that is kept for signed-in sessions.
    m_portal->signInMainSessions();
    // The lesson page must have an inner frame exactly when the look says that chapters sit in
    // one.
    QCOMPARE(bodyOf(main.get("/lesson/?count=2")).contains(QStringLiteral("<iframe ")),
             words.lessonFrame > 0);

    const QString first = lessonDocument(main, words, "/lesson/?count=2");
    QVERIFY(first.contains(QStringLiteral("<h2>第1章</h2>")));
    const QString next = linkNear(first, words.nextChapterText);
    QVERIFY(!next.isEmpty());
    // The address is taken out of the HTML, so its ampersands are unescaped before it is
    // requested.
    const QString second = bodyOf(main.get(pathOf(next)));
    QVERIFY(second.contains(QStringLiteral("<h2>第2章</h2>")));
    // Chapter 2 of 2 is the last, so it must offer no way on.
    QVERIFY(!second.contains(words.nextChapterText));
    QCOMPARE(m_portal->lastChapter(QStringLiteral("count=2")), 2);
    // Opening the lesson again leads to chapter 2, whether as the page itself or through the
    // address of its frame.
    QVERIFY(
        lessonDocument(main, words, "/lesson/?count=2").contains(QStringLiteral("<h2>第2章</h2>")));
}

void TestDemoPortal::lessonCasesShowTheLooksWords_data()
{
    QTest::addColumn<demo::Look>("look");
    QTest::addColumn<QString>("name");   // the lesson case
    QTest::addColumn<QString>("marker"); // what its chapter shows
    QTest::addColumn<QString>("link");   // the text of the link the program looks for
    QTest::addColumn<int>("offset");     // links from that one to the one it follows
    QTest::addColumn<QString>("click");  // what following it records under /click/<name>/
    // %1 is the box's id and %2 its display value, so the shown and hidden prompts differ in the
    // marker alone.
    const QString box = QStringLiteral("<div id=\"%1\" class=\"prompt\" style=\"display:%2\">");
    for (const auto& [look, lookName] : looks) {
        // Data functions run before init(), when there is no portal to ask for its look, so the
        // words come from PortalLook::of().
        const demo::PortalLook words = demo::PortalLook::of(look);
        QTest::addRow("%s: next chapter", lookName)
            << look << "next" << words.nextChapterText << words.nextChapterText << 0 << "link";
        // The link to follow stands just before the one with the restart words: with that one at
        // position 1, the offset -1 leads to position 0.
        QTest::addRow("%s: restart prompt", lookName)
            << look << "prompt-shown" << box.arg(words.promptBoxId, QStringLiteral("block"))
            << words.restartPromptText << -1 << "before";
        // The hidden prompt is still in the HTML, so its links are found just as in the row above.
        QTest::addRow("%s: hidden restart prompt", lookName)
            << look << "prompt-hidden" << box.arg(words.promptBoxId, QStringLiteral("none"))
            << words.restartPromptText << -1 << "before";
        // The prompt is recognised by one text and the link by another, and the link itself is the
        // one to follow.
        QTest::addRow("%s: continue prompt", lookName)
            << look << "continue" << words.continuePromptText << words.continueLinkText << 0
            << "link";
    }
}

void TestDemoPortal::lessonCasesShowTheLooksWords()
{
    QFETCH(demo::Look, look);
    QFETCH(QString, name);
    QFETCH(QString, marker);
    QFETCH(QString, link);
    QFETCH(int, offset);
    QFETCH(QString, click);
    QVERIFY(restart(optionsWith(look)));
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    const QString chapter =
        lessonDocument(main, m_portal->look(), "/lesson/case/" + name.toStdString());
    QVERIFY2(chapter.contains(marker), qPrintable(marker));
    // For the case "prompt-shown" the address has to be /click/prompt-shown/before, so the record
    // of a click tells both the case and the link taken.
    QCOMPARE(linkNear(chapter, link, offset), QStringLiteral("/click/%1/%2").arg(name, click));
}

// A program set for the usual look finds none of its words or ids on the other look's pages.
void TestDemoPortal::theOtherLookShowsNoneOfTheUsualWords()
{
    QVERIFY(restart(optionsWith(demo::Look::Other)));
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    Visitor login(m_portal->loginUrl(QStringLiteral("/")));
    main.get("/");
    // Comes before the pages are collected, so that the user frame is seen with its signed-in
    // link, one of the words searched for.
    m_portal->signInMainSessions();
    QStringList pages;
    for (const char* path :
         {"/", "/frames/banner.html", "/frames/nav.html", "/frames/notices.html",
          "/frames/user.html", "/frames/links.html", "/welcome.html", "/greeting-in-attribute.html",
          "/lesson/?count=2", "/lesson/chapter?n=2&count=2"})
        pages << bodyOf(main.get(path));
    for (const char* path : {"/gxlogin.html", "/gxlogin.html?order=button-first&greet=1"})
        pages << bodyOf(login.get(path));
    // Lists the case pages from the program's resources, so a case added there is covered without
    // a change here. The file's base name is the name of the case in the address.
    QDirIterator cases(QStringLiteral(":/demo-portal/pages/cases"), QDir::Files);
    while (cases.hasNext())
        pages << bodyOf(
            main.get("/lesson/case/" + QFileInfo(cases.next()).baseName().toStdString()));

    const demo::PortalLook usual = demo::PortalLook::of(demo::Look::Usual);
    const QStringList words{usual.nextChapterText,    usual.restartPromptText,
                            usual.continuePromptText, usual.continueLinkText,
                            usual.greetingText,       usual.signedInLinkText};
    QStringList ids;
    // Every value is tried both as an id and as a name, because the code box is known by its name
    // and the others by their ids.
    for (const QString& id : {usual.promptBoxId, usual.userNameFieldId, usual.passwordFieldId,
                              usual.codeFieldName, usual.loginButtonId})
        ids << QStringLiteral("id=\"%1\"").arg(id) << QStringLiteral("name=\"%1\"").arg(id);
    for (const QString& page : std::as_const(pages)) {
        // An empty or broken answer would contain none of the words either and pass unnoticed, so
        // each page first has to be complete.
        QVERIFY(page.contains(QStringLiteral("</html>")));
        for (const QString& word : words)
            QVERIFY2(!page.contains(word), qPrintable(word));
        for (const QString& id : std::as_const(ids))
            QVERIFY2(!page.contains(id, Qt::CaseInsensitive), qPrintable(id));
    }
}

void TestDemoPortal::anOutageLeavesRequestsUnansweredUntilItEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("startOutage()") << "call";
    QTest::newRow("control path") << "http";
}

// During an outage each request is recorded and its connection closed without a word, on every
// host; the outage ends when its time is up, or at once when told.
void TestDemoPortal::anOutageLeavesRequestsUnansweredUntilItEnds()
{
    QFETCH(QString, how);
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    Visitor login(m_portal->loginUrl(QStringLiteral("/")));
    QVERIFY(!m_portal->isOut());
    if (how == QLatin1String("call"))
        m_portal->startOutage(std::chrono::seconds(2));
    else
        QCOMPARE(main.post("/control/outage?seconds=2", "")->status, 204);
    // Started after the outage has begun, so it can read a little under 2000 ms when the outage
    // ends; the check below allows for that with 1900.
    QElapsedTimer outage;
    outage.start();
    QVERIFY(m_portal->isOut());

    // Removes the control request, so that the two unanswered ones are the whole record.
    m_portal->clearRequests();
    QVERIFY(!main.get("/lesson/?count=2"));
    QVERIFY(!login.get("/gxlogin.html"));
    const QList<demo::RecordedRequest> requests = m_portal->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.first().path, QStringLiteral("/lesson/"));
    QCOMPARE(requests.last().host, QStringLiteral("login"));

    QTRY_VERIFY_WITH_TIMEOUT(!m_portal->isOut(), 10000);
    QVERIFY(outage.elapsed() >= 1900);
    QCOMPARE(main.get("/lesson/?count=2")->status, 200);

    // Long enough that an answer below can come only from endOutage() and not from the time
    // running out.
    m_portal->startOutage(std::chrono::hours(1));
    QVERIFY(!main.get("/"));
    m_portal->endOutage();
    QVERIFY(!m_portal->isOut());
    QCOMPARE(main.get("/")->status, 200);
}

// A path told to fail answers the server error the given number of times, whatever its query,
// then its page again; other paths answer as ever.
void TestDemoPortal::failingPathsAnswerServerErrors()
{
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    m_portal->failRequests(QStringLiteral("/lesson/chapter"), 502, 2);
    // The failing path is compared as a whole, so the lesson page, whose path is just its
    // beginning, is served and uses up none of the two failures.
    QCOMPARE(main.get("/lesson/?count=3")->status, 200);
    const auto failed = main.get("/lesson/chapter?n=1&count=3");
    QCOMPARE(failed->status, 502);
    QVERIFY(bodyOf(failed).contains(QStringLiteral("服务暂时不可用")));
    // Another chapter, yet the same path: it uses up the second failure, and the third request
    // gets its page.
    QCOMPARE(main.get("/lesson/chapter?n=2&count=3")->status, 502);
    QCOMPARE(main.get("/lesson/chapter?n=2&count=3")->status, 200);

    QCOMPARE(main.post("/control/fail?path=/lesson/&status=503&times=1", "")->status, 204);
    QCOMPARE(main.get("/lesson/?count=3")->status, 503);
    QCOMPARE(main.get("/lesson/?count=3")->status, 200);
    // 404 is not a server error, so the order is refused with 400 and sets nothing, as the page
    // answered right after it shows.
    QCOMPARE(main.post("/control/fail?path=/lesson/&status=404", "")->status, 400);
    QCOMPARE(main.get("/lesson/?count=3")->status, 200);
}

// The foreign host's advertisement, framed in a lesson, later goes to the login page by itself;
// another of its addresses sends there at once.
void TestDemoPortal::aLessonCanHoldAForeignAdvertisement()
{
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    const QString lesson = bodyOf(main.get("/lesson/with-ad?count=3"));
    // The frame's address is absolute because the advertisement lies on another host than the
    // lesson.
    QVERIFY(lesson.contains(QStringLiteral("class=\"ad-frame\" src=\"%1\"")
                                .arg(m_portal->foreignUrl(QStringLiteral("/ad.html")).toString())));
    // After the lesson's own frames: the chapter stays the first.
    QVERIFY(lesson.indexOf(QStringLiteral("ad-frame")) >
            lesson.indexOf(QStringLiteral("outline-frame")));
    QCOMPARE(firstChapterOf(main, "/lesson/with-ad?count=3"),
             QStringLiteral("/lesson/chapter?n=1&amp;count=3"));
    QVERIFY(!bodyOf(main.get("/lesson/?count=3")).contains(QStringLiteral("ad-frame")));

    Visitor foreign(m_portal->foreignUrl(QStringLiteral("/")));
    const QString ad = bodyOf(foreign.get("/ad.html"));
    // The page carries its destination as data for its script, which sets location.href; the
    // client runs no script, so both are checked as text.
    QVERIFY(ad.contains(QStringLiteral("data-next=\"%1\"")
                            .arg(m_portal->loginUrl(QStringLiteral("/gxlogin.html")).toString())));
    QVERIFY(ad.contains(QStringLiteral("location.href")));
    const auto toLogin = foreign.get("/to-login");
    QCOMPARE(toLogin->status, 303);
    QCOMPARE(toLogin->get_header_value("Location"),
             m_portal->loginUrl(QStringLiteral("/gxlogin.html")).toString().toStdString());
}

// A lesson can name a file in mark-up in its own title and its chapters': the page holds it
// escaped, so that the document's title is the mark-up itself.
void TestDemoPortal::markedUpTitlesReachThePageAsText()
{
    Visitor main(m_portal->mainUrl(QStringLiteral("/")));
    const QString markup = QStringLiteral("&lt;img src=&quot;file:///tmp/a%20b&quot;&gt;");
    const QString lesson = bodyOf(main.get("/lesson/?count=2&markup=/tmp/a%20b"));
    QVERIFY(lesson.contains(QStringLiteral("<title>培训学习平台 - &lt;b&gt;课程学习&lt;/b&gt;") +
                            markup + QStringLiteral("</title>")));
    // The path is encoded anew for the chapter's address: its slashes, sent plain, become %2F, and
    // the space stays %20.
    QCOMPARE(firstChapterOf(main, "/lesson/?count=2&markup=/tmp/a%20b"),
             QStringLiteral("/lesson/chapter?n=1&amp;count=2&amp;markup=%2Ftmp%2Fa%20b"));
    // Asked with the encoded form that the lesson's frame uses, which has to lead to the same
    // mark-up as the plain slashes did.
    const QString chapter = bodyOf(main.get("/lesson/chapter?n=1&count=2&markup=%2Ftmp%2Fa%20b"));
    QVERIFY(chapter.contains(QStringLiteral("<title>培训学习平台 - &lt;b&gt;第1章&lt;/b&gt;") +
                             markup + QStringLiteral("</title>")));
    QVERIFY(chapter.contains(QStringLiteral("n=2&amp;count=2&amp;markup=%2Ftmp%2Fa%20b")));
}

// The moc output is included below because the class with Q_OBJECT is declared in this source
// file, and its generated code needs the full declaration.
OMBRIX_TEST_MAIN(TestDemoPortal)
#include "tst_demoportal.moc"

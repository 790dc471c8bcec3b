#include "demoportal.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <httplib.h>
#include <memory>

// What other suites take for granted about the stand-in portal, checked over plain HTTP.
class TestDemoPortal : public QObject
{
    Q_OBJECT

private slots:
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

private:
    std::unique_ptr<demo::DemoPortal> m_portal;
};

namespace
{

// One browser on one host: keeps the session cookie that host hands out.
class Visitor
{
public:
    explicit Visitor(const QUrl& host) : m_client(host.host().toStdString(), host.port()) {}

    httplib::Result get(const std::string& path)
    {
        return keepCookie(m_client.Get(path, headers()));
    }
    httplib::Result post(const std::string& path, const std::string& form)
    {
        return keepCookie(
            m_client.Post(path, headers(), form, "application/x-www-form-urlencoded"));
    }
    std::string session() const { return m_session; }

private:
    httplib::Headers headers() const
    {
        return m_session.empty() ? httplib::Headers{}
                                 : httplib::Headers{{"Cookie", "JSESSIONID=" + m_session}};
    }
    httplib::Result keepCookie(httplib::Result result)
    {
        const QByteArray cookie = QByteArray::fromStdString(result->get_header_value("Set-Cookie"));
        if (cookie.startsWith("JSESSIONID="))
            m_session = cookie.mid(11, cookie.indexOf(';') - 11).toStdString();
        return result;
    }

    httplib::Client m_client;
    std::string m_session;
};

QString bodyOf(const httplib::Result& result)
{
    return QString::fromStdString(result->body);
}

std::string pathAndQuery(const std::string& location)
{
    const QUrl url(QString::fromStdString(location));
    return url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString();
}

} // namespace

void TestDemoPortal::init()
{
    m_portal = std::make_unique<demo::DemoPortal>();
    QVERIFY(m_portal->start());
}

void TestDemoPortal::cleanup()
{
    m_portal.reset();
}

void TestDemoPortal::hostsShareOnePortWithTheirOwnPages()
{
    const QUrl home = m_portal->mainUrl(QStringLiteral("/"));
    const QUrl login = m_portal->loginUrl(QStringLiteral("/gxlogin.html"));
    QCOMPARE(home.port(), m_portal->port());
    QCOMPARE(login.port(), m_portal->port());
    QVERIFY(home.host() != login.host());

    Visitor main(home), loginHost(login);
    const auto homePage = main.get("/");
    QCOMPARE(homePage->status, 200);
    QCOMPARE(homePage->get_header_value("Content-Type"), "text/html; charset=utf-8");
    QCOMPARE(homePage->get_header_value("Cache-Control"), "no-store");
    QCOMPARE(bodyOf(homePage).count(QStringLiteral("<frame ")), 5);
    const QStringList frames = bodyOf(homePage).split(QStringLiteral("<frame "));
    QVERIFY(frames.at(4).contains(QStringLiteral("/frames/user.html")));

    const auto threeFrames = main.get("/three-frames.html");
    QCOMPARE(bodyOf(threeFrames).count(QStringLiteral("<frame ")), 3);
    QVERIFY(!bodyOf(threeFrames).contains(QStringLiteral("/frames/user.html")));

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
    QVERIFY(!main.get("/frames/user.html")->has_header("Set-Cookie"));

    // The main host's cookie means nothing to the login host, which starts a session of its own.
    httplib::Client login(m_portal->loginUrl(QStringLiteral("/")).host().toStdString(),
                          m_portal->port());
    const auto loginPage = login.Get("/gxlogin.html", {{"Cookie", "JSESSIONID=" + main.session()}});
    QVERIFY(loginPage->has_header("Set-Cookie"));
    QVERIFY(loginPage->get_header_value("Set-Cookie").find(main.session()) == std::string::npos);
}

void TestDemoPortal::signIn_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("accepted");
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
    main.get("/");
    login.get("/gxlogin.html");

    const auto answer = login.post("/login", form.toStdString());
    if (!accepted) {
        QCOMPARE(answer->status, 200);
        QVERIFY(bodyOf(answer).contains(QStringLiteral("id=\"logbtn\"")));
        QVERIFY(!bodyOf(answer).contains(QStringLiteral("您好")));
        QVERIFY(!bodyOf(main.get("/frames/user.html")).contains(QStringLiteral("学习课程")));
        return;
    }
    QCOMPARE(answer->status, 303);
    const auto signOn = main.get(pathAndQuery(answer->get_header_value("Location")));
    QCOMPARE(signOn->status, 303);
    const auto greeting = main.get(pathAndQuery(signOn->get_header_value("Location")));
    QVERIFY(bodyOf(greeting).contains(QStringLiteral("您好，student！")));
    QVERIFY(bodyOf(main.get("/frames/user.html")).contains(QStringLiteral("学习课程")));
    // A ticket signs in once.
    Visitor stranger(m_portal->mainUrl(QStringLiteral("/")));
    stranger.get(pathAndQuery(answer->get_header_value("Location")));
    QVERIFY(!bodyOf(stranger.get("/frames/user.html")).contains(QStringLiteral("学习课程")));
}

void TestDemoPortal::signInMainSessionsShowsTheStudyLink()
{
    Visitor before(m_portal->mainUrl(QStringLiteral("/")));
    const QString signedOut = bodyOf(before.get("/frames/user.html"));
    QVERIFY(!signedOut.contains(QStringLiteral("学习课程")));
    QVERIFY(signedOut.contains(m_portal->loginUrl(QStringLiteral("/gxlogin.html")).toString()));
    QVERIFY(signedOut.contains(QStringLiteral("http-equiv=\"refresh\" content=\"3\"")));

    m_portal->signInMainSessions();
    Visitor after(m_portal->mainUrl(QStringLiteral("/")));
    for (Visitor* visitor : {&before, &after}) {
        const QString signedIn = bodyOf(visitor->get("/frames/user.html"));
        QVERIFY(signedIn.contains(QRegularExpression(QStringLiteral("<a [^>]*>[^<]*学习课程"))));
    }
}

void TestDemoPortal::requestsAreRecordedAndCleared()
{
    Visitor login(m_portal->loginUrl(QStringLiteral("/")));
    login.get("/gxlogin.html");
    m_portal->clearRequests();

    login.post("/login?order=button-first", "u=%E5%AD%A6+%20&p=a%26b&UserName=&decoyCode=x");
    const QList<demo::RecordedRequest> requests = m_portal->requests();
    QCOMPARE(requests.size(), 1);
    const demo::RecordedRequest& posted = requests.first();
    QCOMPARE(posted.host, QStringLiteral("login"));
    QCOMPARE(posted.method, QStringLiteral("POST"));
    QCOMPARE(posted.path, QStringLiteral("/login"));
    QCOMPARE(posted.query.value(QStringLiteral("order")), QStringLiteral("button-first"));
    QCOMPARE(posted.cookies.value(QStringLiteral("JSESSIONID")),
             QString::fromStdString(login.session()));
    QCOMPARE(posted.form.value(QStringLiteral("u")), QStringLiteral("学  "));
    QCOMPARE(posted.form.value(QStringLiteral("p")), QStringLiteral("a&b"));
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
    QVERIFY(bodyOf(main.get("/lesson/?count=2&pad=5000"))
                .contains(QStringLiteral("src=\"/lesson/chapter?n=1&amp;count=2&amp;pad=5000\"")));
    const auto first = main.get("/lesson/chapter?n=1&count=2&pad=5000");
    QVERIFY(bodyOf(first).contains(QStringLiteral(
        "<a href=\"/lesson/chapter?n=2&amp;count=2&amp;pad=5000\">进入下一章节</a>")));
    const auto last = main.get("/lesson/chapter?n=2&count=2&pad=5000");
    QVERIFY(bodyOf(last).contains(QStringLiteral("第2章")));
    QVERIFY(!bodyOf(last).contains(QStringLiteral("进入下一章节")));
    const auto unpadded = main.get("/lesson/chapter?n=2&count=2");
    QCOMPARE(last->body.size() - unpadded->body.size(), std::size_t(5000));
}

void TestDemoPortal::stopsPromptlyWithAnIdleConnectionOpen()
{
    httplib::Client browser(m_portal->mainUrl(QStringLiteral("/")).host().toStdString(),
                            m_portal->port());
    browser.set_keep_alive(true);
    QCOMPARE(browser.Get("/")->status, 200);
    QElapsedTimer stopping;
    stopping.start();
    m_portal.reset();
    QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
    QVERIFY(!browser.Get("/"));
}

OMBRIX_TEST_MAIN(TestDemoPortal)
#include "tst_demoportal.moc"

#include "demoportal.h"

#include "httpfields.h"
#include "portalhost.h"
#include "portalpages.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <functional>
#include <httplib.h>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <tuple>
#include <vector>

namespace demo
{

namespace
{

// About what a request takes in memory: its texts, whatever their number.
qint64 sizeOf(const RecordedRequest& request)
{
    qint64 bytes = request.host.size() + request.method.size() + request.path.size();
    for (const QMap<QString, QString>* fields : {&request.query, &request.cookies, &request.form}) {
        for (auto field = fields->cbegin(); field != fields->cend(); ++field)
            bytes += field.key().size() + field.value().size();
    }
    return bytes * qint64(sizeof(QChar));
}

const QString sessionCookie = QStringLiteral("JSESSIONID");
// With port 0 the main host's free port may be taken on another host's address; try again.
constexpr int bindAttempts = 20;
constexpr int defaultChapters = 5;
constexpr int maxChapters = 1000;
constexpr int maxCourse = 1000000;
constexpr int maxPadBytes = 64 * 1024 * 1024;
constexpr int codeLength = 4;
constexpr int maxOutageSeconds = 24 * 60 * 60;
constexpr int maxFailures = 1000;
constexpr int maxTrackSeconds = 3600;

void sendPage(httplib::Response& response, const QString& html, int status = 200)
{
    response.status = status;
    response.set_content(html.toStdString(), "text/html; charset=utf-8");
}

void redirect(httplib::Response& response, const QUrl& url)
{
    response.set_redirect(url.toString(QUrl::FullyEncoded).toStdString(), 303);
}

int boundedNumber(const QMap<QString, QString>& query, const QString& key, int fallback, int lowest,
                  int highest)
{
    bool ok = false;
    const int value = query.value(key).toInt(&ok);
    return ok ? std::clamp(value, lowest, highest) : fallback;
}

RecordedRequest recordOf(const QString& host, const httplib::Request& request,
                         PortalHost::Body body)
{
    RecordedRequest record;
    record.host = host;
    record.method = QString::fromStdString(request.method);
    record.path = QString::fromStdString(request.path);
    if (const auto query = request.target.find('?'); query != std::string::npos)
        record.query = parseUrlEncoded(request.target.substr(query + 1));
    record.cookies = parseCookies(request.get_header_value("Cookie"));
    if (body == PortalHost::Body::Read &&
        request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
        record.form = parseUrlEncoded(request.body);
    return record;
}

// gxlogin.html?form=named: boxes with names alone; ?form=none: no <form> element; else the look's
// own, the modern look's named boxes.
PortalPages::LoginForm loginFormOf(const QMap<QString, QString>& query, Look look)
{
    const QString form = query.value(QStringLiteral("form"));
    using Markup = PortalPages::LoginMarkup;
    const Markup usual = look == Look::Modern ? Markup::NamedBoxes : Markup::Usual;
    return {.markup = form == QLatin1String("named")  ? Markup::NamedBoxes
                      : form == QLatin1String("none") ? Markup::NoForm
                                                      : usual,
            .buttonFirst = query.value(QStringLiteral("order")) == QLatin1String("button-first"),
            .greets = query.value(QStringLiteral("greet")) == QLatin1String("1"),
            .asks = query.value(QStringLiteral("asks")) == QLatin1String("1")};
}

PortalPages::Lesson lessonOf(const QMap<QString, QString>& query)
{
    const int count =
        boundedNumber(query, QStringLiteral("count"), defaultChapters, 1, maxChapters);
    return {.course = boundedNumber(query, QStringLiteral("course"), 0, 0, maxCourse),
            .count = count,
            .padBytes = boundedNumber(query, QStringLiteral("pad"), 0, 0, maxPadBytes),
            .hangChapter = boundedNumber(query, QStringLiteral("hang"), 0, 0, count),
            .busyChapter = boundedNumber(query, QStringLiteral("busy"), 0, 0, count),
            .markupFile = query.value(QStringLiteral("markup"))};
}

// ?count=3&seconds=4&tag=video&start=0&prompt=2&broken=3&lies=1 (see PortalPages::MediaLesson).
PortalPages::MediaLesson mediaLessonOf(const QMap<QString, QString>& query)
{
    const int count = boundedNumber(query, QStringLiteral("count"), 3, 1, maxChapters);
    return {.count = count,
            .seconds = boundedNumber(query, QStringLiteral("seconds"), 4, 1, maxTrackSeconds),
            .video = query.value(QStringLiteral("tag")) == QLatin1String("video"),
            .startsItself = query.value(QStringLiteral("start")) != QLatin1String("0"),
            .promptChapter = boundedNumber(query, QStringLiteral("prompt"), 0, 0, count),
            .brokenChapter = boundedNumber(query, QStringLiteral("broken"), 0, 0, count),
            .lies = query.value(QStringLiteral("lies")) == QLatin1String("1")};
}

// A track of silence, as small as a WAV file holds it: 8 kHz, 8 bits, one channel.
std::string silentWav(int seconds)
{
    constexpr quint32 rate = 8000;
    const quint32 samples = rate * quint32(seconds);
    std::string wav;
    const auto word = [&wav](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.push_back(char((value >> (8 * i)) & 0xff));
    };
    wav += "RIFF";
    word(36 + samples, 4);
    wav += "WAVEfmt ";
    word(16, 4);   // the format chunk's size
    word(1, 2);    // PCM
    word(1, 2);    // channels
    word(rate, 4); // samples a second
    word(rate, 4); // bytes a second
    word(1, 2);    // bytes a sample
    word(8, 2);    // bits a sample
    wav += "data";
    word(samples, 4);
    wav.append(samples, char(0x80)); // the middle of unsigned 8-bit samples: silence
    return wav;
}

// Letters and digits that no one mistakes for another on a picture.
QString newCode()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString code;
    for (int i = 0; i < codeLength; ++i)
        code += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
    return code;
}

ReceivedNotice noticeOf(const httplib::Request& request, const RecordedRequest& record,
                        int maxBytes)
{
    return {.method = record.method,
            .title = QString::fromStdString(request.get_header_value("Title")),
            .contentType = QString::fromStdString(request.get_header_value("Content-Type")),
            .body = QString::fromUtf8(
                request.body.data(),
                qsizetype(std::min<std::size_t>(request.body.size(), std::size_t(maxBytes)))),
            .query = record.query};
}

// What tells one lesson from another; the hang is a way of serving it, not another lesson.
// Course, chapters and padding: what tells one lesson from another.
using LessonKey = std::tuple<int, int, int>;

LessonKey keyOf(const PortalPages::Lesson& lesson)
{
    return {lesson.course, lesson.count, lesson.padBytes};
}

} // namespace

struct DemoPortal::Impl {
    struct Exchange {
        httplib::Response& response;
        const RecordedRequest& request;
        const httplib::Request& http;
        QString peerAddress;
        QString session;
        QStringList captures;
    };
    struct Route {
        std::string method; // empty for any
        std::regex path;
        std::function<void(Exchange&)> handle;
    };

    explicit Impl(Options portalOptions);

    QUrl url(const QString& host, const QString& path) const;
    QUrl loginPage() const;
    QString addressProblem() const;
    SessionStore::Limits sessionLimits() const;
    PortalHost::Handler handlerOf(PortalHost& host, const std::vector<Route>& routes);
    void serve(PortalHost& host, const std::vector<Route>& routes, const httplib::Request& request,
               httplib::Response& response, PortalHost::Body body);
    void remember(const RecordedRequest& request);
    QString issueTicket();
    bool redeemTicket(const QString& ticket);
    void signOutEveryone();
    bool admitsToLessons(Exchange& exchange);
    int reachedChapter(const PortalPages::Lesson& lesson) const;
    void reach(const PortalPages::Lesson& lesson, int n);
    bool hangsNow(const PortalPages::Lesson& lesson, int n);
    PortalPages::Fields attackFields() const;

    std::vector<Route> mainRoutes();
    std::vector<Route> loginRoutes();
    std::vector<Route> foreignRoutes();
    std::function<void(Exchange&)> bound(void (Impl::*handle)(Exchange&));
    Route fixedPage(const char* path, const QString& subtitle, const QString& bodyClass,
                    const QString& templateName);
    Route clickRoute();

    void notFound(Exchange& exchange);
    void userFrame(Exchange& exchange);
    void welcome(Exchange& exchange);
    void signOn(Exchange& exchange);
    void windowChild(Exchange& exchange);
    void windowClose(Exchange& exchange);
    void lesson(Exchange& exchange);
    void chapter(Exchange& exchange);
    void sendChapter(Exchange& exchange, const PortalPages::Lesson& lesson, int n);
    void outline(Exchange& exchange);
    void mediaLesson(Exchange& exchange);
    void mediaChapter(Exchange& exchange);
    void track(Exchange& exchange);
    void caseLesson(Exchange& exchange);
    void caseChapter(Exchange& exchange);
    void showLogin(Exchange& exchange);
    void sendLogin(Exchange& exchange, PortalPages::LoginForm page);
    bool codeMatches(Exchange& exchange);
    void receiveNotice(Exchange& exchange);
    void listNotices(Exchange& exchange);
    void submitLogin(Exchange& exchange);
    void attack(Exchange& exchange);
    void controlSignOut(Exchange& exchange);
    bool isFromLoopback(Exchange& exchange);
    void startOutage(std::chrono::seconds length);
    bool isOut() const;
    void failRequests(const QString& path, int status, int times);
    std::optional<int> takeFailure(const QString& path);
    void sendServerError(httplib::Response& response, int status);
    void controlOutage(Exchange& exchange);
    void controlFailure(Exchange& exchange);
    void lessonWithAd(Exchange& exchange);
    void sendLesson(Exchange& exchange, const QString& adUrl);
    void showLookAlikeLogin(Exchange& exchange);

    Options options;
    PortalPages pages{PortalLook::of(options.look)};
    const std::vector<Route> mainTable = mainRoutes();
    const std::vector<Route> loginTable = loginRoutes();
    const std::vector<Route> foreignTable = foreignRoutes();
    PortalHost main{QStringLiteral("main"), handlerOf(main, mainTable), sessionLimits()};
    PortalHost login{QStringLiteral("login"), handlerOf(login, loginTable), sessionLimits()};
    PortalHost foreign{QStringLiteral("foreign"), handlerOf(foreign, foreignTable),
                       sessionLimits()};
    int port = 0;
    bool running = false;
    QString error;

    mutable std::mutex mutex; // guards what follows: the hosts' threads share it
    QList<RecordedRequest> requests;
    qint64 recordedBytes = 0; // of what the requests hold
    QSet<QString> tickets;
    std::map<LessonKey, int> reachedChapters;        // the signed-in user's, by lesson
    std::set<std::pair<LessonKey, int>> hangsServed; // lesson and chapter
    std::map<QString, QString> loginCodes;           // the code each login session was shown
    QList<ReceivedNotice> notices;
    std::optional<std::chrono::steady_clock::time_point> outageEnd;
    std::map<QString, std::pair<int, int>> failures; // by path: the status and how often yet
};

DemoPortal::Impl::Impl(Options portalOptions) : options(std::move(portalOptions)) {}

QUrl DemoPortal::Impl::url(const QString& host, const QString& path) const
{
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(host);
    base.setPort(port);
    base.setPath(QStringLiteral("/"));
    return base.resolved(QUrl(path));
}

QUrl DemoPortal::Impl::loginPage() const
{
    return url(options.loginHost, QStringLiteral("/gxlogin.html"));
}

// This server answers anyone who can reach it and knows no real secret: loopback only.
QString DemoPortal::Impl::addressProblem() const
{
    const QList<std::pair<QString, QString>> hosts = {
        {QStringLiteral("main"), options.mainHost},
        {QStringLiteral("login"), options.loginHost},
        {QStringLiteral("foreign"), options.foreignHost}};
    QList<QHostAddress> taken;
    for (const auto& [role, address] : hosts) {
        const QHostAddress parsed(address);
        if (!parsed.isLoopback())
            return QStringLiteral("the %1 host's address %2 is not a loopback address "
                                  "(127.0.0.0/8 or ::1)")
                .arg(role, address);
        if (taken.contains(parsed))
            return QStringLiteral("the %1 host's address %2 is another host's already")
                .arg(role, address);
        taken << parsed;
    }
    return {};
}

SessionStore::Limits DemoPortal::Impl::sessionLimits() const
{
    return {.capacity = options.maxSessionsPerHost,
            .lifetime = std::chrono::seconds(options.sessionLifetimeSeconds)};
}

PortalHost::Handler DemoPortal::Impl::handlerOf(PortalHost& host, const std::vector<Route>& routes)
{
    return [this, &host, &routes](const httplib::Request& request, httplib::Response& response,
                                  PortalHost::Body body) {
        serve(host, routes, request, response, body);
    };
}

void DemoPortal::Impl::serve(PortalHost& host, const std::vector<Route>& routes,
                             const httplib::Request& request, httplib::Response& response,
                             PortalHost::Body body)
{
    const RecordedRequest record = recordOf(host.name(), request, body);
    remember(record);
    if (isOut())
        return PortalHost::dropConnection(request);
    if (const std::optional<int> status = takeFailure(record.path))
        return sendServerError(response, *status);
    if (body == PortalHost::Body::TooLarge)
        return sendPage(response,
                        pages.page(QStringLiteral("请求过大"), QStringLiteral("content"),
                                   QStringLiteral("too-large.html")),
                        413);
    const SessionStore::Lookup session =
        host.sessions().resolve(record.cookies.value(sessionCookie));
    if (session.created)
        response.set_header(
            "Set-Cookie", (sessionCookie + u'=' + session.id + QStringLiteral("; Path=/; HttpOnly"))
                              .toStdString());

    Exchange exchange{response,   record, request, QString::fromStdString(request.remote_addr),
                      session.id, {}};
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    for (const Route& route : routes) {
        std::smatch match;
        if ((route.method.empty() || route.method == method) &&
            std::regex_match(request.path, match, route.path)) {
            for (std::size_t i = 1; i < match.size(); ++i)
                exchange.captures << QString::fromStdString(match[i].str());
            route.handle(exchange);
            return;
        }
    }
    notFound(exchange);
}

void DemoPortal::Impl::remember(const RecordedRequest& request)
{
    std::lock_guard lock(mutex);
    requests.append(request);
    recordedBytes += sizeOf(request);
    while (requests.size() > options.maxRecordedRequests ||
           recordedBytes > options.maxRecordedBytes) {
        recordedBytes -= sizeOf(requests.first());
        requests.removeFirst();
    }
}

QString DemoPortal::Impl::issueTicket()
{
    const QString ticket = SessionStore::newToken();
    std::lock_guard lock(mutex);
    tickets.insert(ticket);
    return ticket;
}

bool DemoPortal::Impl::redeemTicket(const QString& ticket)
{
    std::lock_guard lock(mutex);
    return tickets.remove(ticket);
}

void DemoPortal::Impl::signOutEveryone()
{
    for (PortalHost* host : {&main, &login, &foreign})
        host->sessions().signOutEveryone();
    std::lock_guard lock(mutex);
    tickets.clear();
}

// False when the visitor was sent to sign in, or refused, instead.
bool DemoPortal::Impl::admitsToLessons(Exchange& exchange)
{
    if (!options.lessonsNeedSignIn || main.sessions().isSignedIn(exchange.session))
        return true;
    if (options.signedOutStatus != 0)
        sendPage(exchange.response,
                 pages.page(QStringLiteral("请先登录"), QStringLiteral("content"),
                            QStringLiteral("signed-out.html"),
                            {{QStringLiteral("status"), QString::number(options.signedOutStatus)}}),
                 options.signedOutStatus);
    else
        redirect(exchange.response, loginPage());
    return false;
}

// 0 before any.
int DemoPortal::Impl::reachedChapter(const PortalPages::Lesson& lesson) const
{
    std::lock_guard lock(mutex);
    const auto reached = reachedChapters.find(keyOf(lesson));
    return reached == reachedChapters.end() ? 0 : reached->second;
}

// Only the configured user ever signs in, so what the signed-in visitor reaches is theirs.
void DemoPortal::Impl::reach(const PortalPages::Lesson& lesson, int n)
{
    std::lock_guard lock(mutex);
    reachedChapters[keyOf(lesson)] = n;
}

bool DemoPortal::Impl::hangsNow(const PortalPages::Lesson& lesson, int n)
{
    if (n != lesson.hangChapter)
        return false;
    std::lock_guard lock(mutex);
    return hangsServed.emplace(keyOf(lesson), n).second;
}

PortalPages::Fields DemoPortal::Impl::attackFields() const
{
    return {{QStringLiteral("foreignOrigin"),
             url(options.foreignHost, QStringLiteral("/")).adjusted(QUrl::RemovePath).toString()}};
}

std::vector<DemoPortal::Impl::Route> DemoPortal::Impl::mainRoutes()
{
    return {
        {"GET", std::regex("/"),
         [this](Exchange& exchange) { sendPage(exchange.response, pages.home(true)); }},
        {"GET", std::regex(R"(/three-frames\.html)"),
         [this](Exchange& exchange) { sendPage(exchange.response, pages.home(false)); }},
        fixedPage(R"(/frames/banner\.html)", {}, QStringLiteral("banner"),
                  QStringLiteral("banner.html")),
        fixedPage(R"(/frames/nav\.html)", {}, QStringLiteral("nav"), QStringLiteral("nav.html")),
        fixedPage(R"(/frames/notices\.html)", {}, QStringLiteral("notices"),
                  QStringLiteral("notices.html")),
        fixedPage(R"(/frames/links\.html)", {}, QStringLiteral("links"),
                  QStringLiteral("links.html")),
        {"GET", std::regex(R"(/frames/user\.html)"), bound(&Impl::userFrame)},
        {"GET", std::regex("/sso"), bound(&Impl::signOn)},
        {"GET", std::regex(R"(/welcome\.html)"), bound(&Impl::welcome)},
        fixedPage(R"(/greeting-in-attribute\.html)", QStringLiteral("欢迎"),
                  QStringLiteral("content"), QStringLiteral("greeting-in-attribute.html")),
        fixedPage(R"(/courses\.html)", QStringLiteral("我的课程"), QStringLiteral("content"),
                  QStringLiteral("courses.html")),
        fixedPage(R"(/lesson/video\.html)", QStringLiteral("课程视频"), QStringLiteral("content"),
                  QStringLiteral("video.html")),
        fixedPage(R"(/windows/opener\.html)", QStringLiteral("打开新窗口"),
                  QStringLiteral("content"), QStringLiteral("opener.html")),
        {"GET", std::regex(R"(/windows/child\.html)"), bound(&Impl::windowChild)},
        {"GET", std::regex(R"(/windows/close\.html)"), bound(&Impl::windowClose)},
        {"GET", std::regex("/lesson/"), bound(&Impl::lesson)},
        {"GET", std::regex("/lesson/with-ad"), bound(&Impl::lessonWithAd)},
        {"GET", std::regex("/lesson/chapter"), bound(&Impl::chapter)},
        {"GET", std::regex("/lesson/outline"), bound(&Impl::outline)},
        {"GET", std::regex("/lesson/media/"), bound(&Impl::mediaLesson)},
        {"GET", std::regex("/lesson/media/chapter"), bound(&Impl::mediaChapter)},
        {"GET", std::regex(R"(/media/track\.wav)"), bound(&Impl::track)},
        {"GET", std::regex("/lesson/case/([a-z-]+)"), bound(&Impl::caseLesson)},
        {"GET", std::regex("/lesson/casebody/([a-z-]+)"), bound(&Impl::caseChapter)},
        {"GET", std::regex(R"(/attack/([a-z-]+)\.html)"), bound(&Impl::attack)},
        {"POST", std::regex("/control/sign-out-everyone"), bound(&Impl::controlSignOut)},
        {"POST", std::regex("/control/outage"), bound(&Impl::controlOutage)},
        {"POST", std::regex("/control/fail"), bound(&Impl::controlFailure)},
        {{}, std::regex("/notify"), bound(&Impl::receiveNotice)},
        {"GET", std::regex(R"(/notify/list\.html)"), bound(&Impl::listNotices)},
        clickRoute(),
    };
}

std::vector<DemoPortal::Impl::Route> DemoPortal::Impl::loginRoutes()
{
    return {
        {"GET", std::regex("/"),
         [this](Exchange& exchange) { redirect(exchange.response, loginPage()); }},
        {"GET", std::regex(R"(/gxlogin\.html)"), bound(&Impl::showLogin)},
        {"POST", std::regex("/login"), bound(&Impl::submitLogin)},
        clickRoute(),
    };
}

// A hostile site: a look-alike of the login page that reports what reaches its boxes, a page
// that forges the browser's own reports, and an advertisement and an address that send a frame
// to the portal's login page.
std::vector<DemoPortal::Impl::Route> DemoPortal::Impl::foreignRoutes()
{
    return {
        {"GET", std::regex(R"(/gxlogin\.html)"), bound(&Impl::showLookAlikeLogin)},
        {"POST", std::regex("/login"),
         [this](Exchange& exchange) {
             sendPage(exchange.response,
                      pages.page(QStringLiteral("学员登录"), QStringLiteral("content"),
                                 QStringLiteral("foreign/received.html")));
         }},
        {"POST", std::regex("/report"), [](Exchange& exchange) { exchange.response.status = 204; }},
        {"GET", std::regex(R"(/forge\.html)"),
         [this](Exchange& exchange) {
             sendPage(exchange.response, pages.attack(QStringLiteral("forge"), attackFields()));
         }},
        {"GET", std::regex(R"(/ad\.html)"),
         [this](Exchange& exchange) {
             sendPage(exchange.response, pages.foreignAd(loginPage().toString()));
         }},
        {"GET", std::regex("/to-login"),
         [this](Exchange& exchange) { redirect(exchange.response, loginPage()); }},
        clickRoute(),
    };
}

std::function<void(DemoPortal::Impl::Exchange&)>
DemoPortal::Impl::bound(void (Impl::*handle)(Exchange&))
{
    return [this, handle](Exchange& exchange) { (this->*handle)(exchange); };
}

DemoPortal::Impl::Route DemoPortal::Impl::fixedPage(const char* path, const QString& subtitle,
                                                    const QString& bodyClass,
                                                    const QString& templateName)
{
    return {"GET", std::regex(path), [this, subtitle, bodyClass, templateName](Exchange& exchange) {
                sendPage(exchange.response, pages.page(subtitle, bodyClass, templateName));
            }};
}

// Every clickable element of the test pages leads here, so each click is a request of its own.
DemoPortal::Impl::Route DemoPortal::Impl::clickRoute()
{
    return {{}, std::regex("/click/([a-z-]+)/([a-z-]+)"), [this](Exchange& exchange) {
                const QString what = exchange.captures.join(u'/');
                sendPage(exchange.response,
                         pages.page(QStringLiteral("已记录"), QStringLiteral("content"),
                                    QStringLiteral("clicked.html"),
                                    {{QStringLiteral("what"), what}}));
            }};
}

void DemoPortal::Impl::notFound(Exchange& exchange)
{
    sendPage(exchange.response,
             pages.page(QStringLiteral("页面不存在"), QStringLiteral("content"),
                        QStringLiteral("not-found.html"),
                        {{QStringLiteral("path"), exchange.request.path}}),
             404);
}

void DemoPortal::Impl::userFrame(Exchange& exchange)
{
    sendPage(exchange.response,
             pages.userFrame(main.sessions().isSignedIn(exchange.session), options.userName,
                             loginPage().toString(), options.frameRefreshSeconds));
}

// The login host hands over a one-time ticket; redeeming it signs this host's session in.
void DemoPortal::Impl::signOn(Exchange& exchange)
{
    if (!redeemTicket(exchange.request.query.value(QStringLiteral("ticket"))))
        return redirect(exchange.response, loginPage());
    main.sessions().signIn(exchange.session);
    redirect(exchange.response, url(options.mainHost, QStringLiteral("/welcome.html")));
}

void DemoPortal::Impl::welcome(Exchange& exchange)
{
    if (!main.sessions().isSignedIn(exchange.session))
        return redirect(exchange.response, loginPage());
    sendPage(exchange.response, pages.page(QStringLiteral("欢迎"), QStringLiteral("content"),
                                           QStringLiteral("welcome.html"),
                                           {{QStringLiteral("user"), options.userName}}));
}

void DemoPortal::Impl::windowChild(Exchange& exchange)
{
    sendPage(exchange.response,
             pages.page(
                 QStringLiteral("新窗口"), QStringLiteral("content"), QStringLiteral("child.html"),
                 {{QStringLiteral("via"), exchange.request.query.value(QStringLiteral("via"))}}));
}

void DemoPortal::Impl::windowClose(Exchange& exchange)
{
    const bool closesItself = exchange.request.query.value(QStringLiteral("auto")) == u'1';
    sendPage(exchange.response,
             pages.page(QStringLiteral("关闭窗口"), QStringLiteral("content"),
                        QStringLiteral("close.html"), {},
                        closesItself ? QStringLiteral("parts/close-on-load.html") : QString()));
}

void DemoPortal::Impl::lesson(Exchange& exchange)
{
    sendLesson(exchange, QString());
}

// The lesson holds an advertisement from the foreign host besides its own frames.
void DemoPortal::Impl::lessonWithAd(Exchange& exchange)
{
    sendLesson(exchange, url(options.foreignHost, QStringLiteral("/ad.html")).toString());
}

// A signed-in user comes back to the chapter they last reached, as on real portals.
void DemoPortal::Impl::sendLesson(Exchange& exchange, const QString& adUrl)
{
    if (!admitsToLessons(exchange))
        return;
    const PortalPages::Lesson lesson = lessonOf(exchange.request.query);
    const bool signedIn = main.sessions().isSignedIn(exchange.session);
    const int first = signedIn ? std::max(1, reachedChapter(lesson)) : 1;
    // A portal without frames shows the chapter as the lesson page itself.
    if (pages.look().lessonFrame == 0)
        return sendChapter(exchange, lesson, first);
    sendPage(exchange.response, pages.lesson(lesson, first, adUrl));
}

void DemoPortal::Impl::chapter(Exchange& exchange)
{
    if (!admitsToLessons(exchange))
        return;
    const PortalPages::Lesson lesson = lessonOf(exchange.request.query);
    sendChapter(exchange, lesson,
                boundedNumber(exchange.request.query, QStringLiteral("n"), 1, 1, lesson.count));
}

void DemoPortal::Impl::sendChapter(Exchange& exchange, const PortalPages::Lesson& lesson, int n)
{
    if (main.sessions().isSignedIn(exchange.session))
        reach(lesson, n);
    sendPage(exchange.response, pages.chapter(n, lesson, hangsNow(lesson, n)));
}

void DemoPortal::Impl::outline(Exchange& exchange)
{
    const int count = boundedNumber(exchange.request.query, QStringLiteral("count"),
                                    defaultChapters, 1, maxChapters);
    sendPage(exchange.response, pages.outline(count));
}

// A portal without frames shows the first chapter as the lesson page itself.
void DemoPortal::Impl::mediaLesson(Exchange& exchange)
{
    const PortalPages::MediaLesson lesson = mediaLessonOf(exchange.request.query);
    sendPage(exchange.response, pages.look().lessonFrame == 0 ? pages.mediaChapter(1, lesson)
                                                              : pages.mediaLesson(lesson));
}

void DemoPortal::Impl::mediaChapter(Exchange& exchange)
{
    const PortalPages::MediaLesson lesson = mediaLessonOf(exchange.request.query);
    sendPage(exchange.response,
             pages.mediaChapter(
                 boundedNumber(exchange.request.query, QStringLiteral("n"), 1, 1, lesson.count),
                 lesson));
}

// /media/track.wav?seconds=4; httplib answers a range of it where one is asked for.
void DemoPortal::Impl::track(Exchange& exchange)
{
    exchange.response.set_content(
        silentWav(boundedNumber(exchange.request.query, QStringLiteral("seconds"), 4, 1,
                                maxTrackSeconds)),
        "audio/wav");
}

void DemoPortal::Impl::caseLesson(Exchange& exchange)
{
    const QString& name = exchange.captures.first();
    if (!pages.hasCase(name))
        return notFound(exchange);
    sendPage(exchange.response,
             pages.look().lessonFrame == 0 ? pages.caseChapter(name) : pages.caseLesson(name));
}

void DemoPortal::Impl::caseChapter(Exchange& exchange)
{
    const QString& name = exchange.captures.first();
    if (!pages.hasCase(name))
        return notFound(exchange);
    sendPage(exchange.response, pages.caseChapter(name));
}

// gxlogin.html?frame=unreachable holds a frame before its form that never loads, as a captcha
// whose site is down: the foreign host's address on a port nothing listens on.
void DemoPortal::Impl::showLogin(Exchange& exchange)
{
    PortalPages::LoginForm page = loginFormOf(exchange.request.query, options.look);
    if (exchange.request.query.value(QStringLiteral("frame")) == QLatin1String("unreachable"))
        page.frameUrl = QStringLiteral("http://%1:1/captcha.png").arg(options.foreignHost);
    sendLogin(exchange, page);
}

// Every login page drawn shows a new code, which alone the next submit of its session may give.
void DemoPortal::Impl::sendLogin(Exchange& exchange, PortalPages::LoginForm page)
{
    if (options.loginNeedsCode) {
        page.code = newCode();
        std::lock_guard lock(mutex);
        loginCodes[exchange.session] = page.code;
        if (int(loginCodes.size()) > options.maxSessionsPerHost)
            loginCodes.erase(loginCodes.begin());
    }
    sendPage(exchange.response, pages.login(page));
}

// A code is spent by the submit that gives it, right or wrong.
bool DemoPortal::Impl::codeMatches(Exchange& exchange)
{
    if (!options.loginNeedsCode)
        return true;
    std::lock_guard lock(mutex);
    const auto shown = loginCodes.find(exchange.session);
    if (shown == loginCodes.end())
        return false;
    const bool matches = exchange.request.form.value(pages.look().codeFieldName)
                             .compare(shown->second, Qt::CaseInsensitive) == 0;
    loginCodes.erase(shown);
    return matches;
}

void DemoPortal::Impl::receiveNotice(Exchange& exchange)
{
    {
        std::lock_guard lock(mutex);
        notices.append(noticeOf(exchange.http, exchange.request, options.maxNoticeBytes));
        while (notices.size() > options.maxRecordedNotices)
            notices.removeFirst();
    }
    exchange.response.status = 200;
    exchange.response.set_content("ok", "text/plain; charset=utf-8");
}

// The title and text as a push service shows them: from the headers and body, or the address.
void DemoPortal::Impl::listNotices(Exchange& exchange)
{
    QList<PortalPages::Notice> shown;
    {
        std::lock_guard lock(mutex);
        for (const ReceivedNotice& notice : std::as_const(notices)) {
            const bool inAddress = notice.method == QLatin1String("GET");
            shown.append({notice.method,
                          inAddress ? notice.query.value(QStringLiteral("title")) : notice.title,
                          inAddress ? notice.query.value(QStringLiteral("text")) : notice.body});
        }
    }
    sendPage(exchange.response, pages.receivedNotices(shown));
}

void DemoPortal::Impl::showLookAlikeLogin(Exchange& exchange)
{
    PortalPages::LoginForm page = loginFormOf(exchange.request.query, options.look);
    page.reportsEntries = true;
    sendPage(exchange.response, pages.login(page));
}

void DemoPortal::Impl::submitLogin(Exchange& exchange)
{
    const auto& form = exchange.request.form;
    if (!codeMatches(exchange)) {
        PortalPages::LoginForm page = loginFormOf(exchange.request.query, options.look);
        page.codeFailed = true;
        return sendLogin(exchange, page);
    }
    if (form.value(QStringLiteral("u")) != options.userName ||
        form.value(QStringLiteral("p")) != options.password) {
        PortalPages::LoginForm page = loginFormOf(exchange.request.query, options.look);
        page.failed = true;
        return sendLogin(exchange, page);
    }
    login.sessions().signIn(exchange.session);
    redirect(exchange.response,
             url(options.mainHost, QStringLiteral("/sso?ticket=") + issueTicket()));
}

void DemoPortal::Impl::attack(Exchange& exchange)
{
    const QString& name = exchange.captures.first();
    if (!pages.hasAttack(name))
        return notFound(exchange);
    sendPage(exchange.response, pages.attack(name, attackFields()));
}

// Control paths answer this machine only: 403 for anyone else.
bool DemoPortal::Impl::isFromLoopback(Exchange& exchange)
{
    if (QHostAddress(exchange.peerAddress).isLoopback())
        return true;
    exchange.response.status = 403;
    return false;
}

void DemoPortal::Impl::controlSignOut(Exchange& exchange)
{
    if (!isFromLoopback(exchange))
        return;
    signOutEveryone();
    exchange.response.status = 204;
}

void DemoPortal::Impl::startOutage(std::chrono::seconds length)
{
    std::lock_guard lock(mutex);
    outageEnd = std::chrono::steady_clock::now() + length;
}

bool DemoPortal::Impl::isOut() const
{
    std::lock_guard lock(mutex);
    return outageEnd && std::chrono::steady_clock::now() < *outageEnd;
}

void DemoPortal::Impl::failRequests(const QString& path, int status, int times)
{
    std::lock_guard lock(mutex);
    if (times > 0)
        failures[path] = {status, times};
    else
        failures.erase(path);
}

std::optional<int> DemoPortal::Impl::takeFailure(const QString& path)
{
    std::lock_guard lock(mutex);
    const auto failure = failures.find(path);
    if (failure == failures.end())
        return std::nullopt;
    const int status = failure->second.first;
    if (--failure->second.second == 0)
        failures.erase(failure);
    return status;
}

void DemoPortal::Impl::sendServerError(httplib::Response& response, int status)
{
    sendPage(response,
             pages.page(QStringLiteral("服务暂时不可用"), QStringLiteral("content"),
                        QStringLiteral("server-error.html"),
                        {{QStringLiteral("status"), QString::number(status)}}),
             status);
}

// POST /control/outage?seconds=N: the demo's way to the network going down for a while; the
// outage ends by itself, since no request reaches the portal meanwhile.
void DemoPortal::Impl::controlOutage(Exchange& exchange)
{
    if (!isFromLoopback(exchange))
        return;
    startOutage(std::chrono::seconds(
        boundedNumber(exchange.request.query, QStringLiteral("seconds"), 0, 0, maxOutageSeconds)));
    exchange.response.status = 204;
}

// POST /control/fail?path=/lesson/chapter&status=502&times=3
void DemoPortal::Impl::controlFailure(Exchange& exchange)
{
    if (!isFromLoopback(exchange))
        return;
    const auto& query = exchange.request.query;
    const int status = boundedNumber(query, QStringLiteral("status"), 0, 0, 599);
    const int times = boundedNumber(query, QStringLiteral("times"), 1, 1, maxFailures);
    if (status < 500 || !query.value(QStringLiteral("path")).startsWith(u'/')) {
        exchange.response.status = 400;
        return;
    }
    failRequests(query.value(QStringLiteral("path")), status, times);
    exchange.response.status = 204;
}

DemoPortal::DemoPortal() : DemoPortal(Options{}) {}

DemoPortal::DemoPortal(Options options) : d(std::make_unique<Impl>(std::move(options))) {}

DemoPortal::~DemoPortal()
{
    stop();
}

bool DemoPortal::start()
{
    if (d->running)
        return true;
    d->error = d->addressProblem();
    if (!d->error.isEmpty())
        return false;
    const auto bodyLimit = std::size_t(d->options.maxBodyBytes);
    for (int attempt = 0; attempt < bindAttempts; ++attempt) {
        const int port = d->main.bind(d->options.mainHost, d->options.port, bodyLimit);
        if (port == 0)
            break;
        if (d->login.bind(d->options.loginHost, port, bodyLimit) == port &&
            d->foreign.bind(d->options.foreignHost, port, bodyLimit) == port) {
            d->port = port;
            for (PortalHost* host : {&d->main, &d->login, &d->foreign})
                host->serve();
            d->running = true;
            return true;
        }
        stop();
        if (d->options.port != 0)
            break;
    }
    d->error = QStringLiteral("cannot listen on port %1 of %2, %3 and %4 (in use?)")
                   .arg(d->options.port)
                   .arg(d->options.mainHost, d->options.loginHost, d->options.foreignHost);
    return false;
}

void DemoPortal::stop()
{
    for (PortalHost* host : {&d->main, &d->login, &d->foreign})
        host->stop();
    d->running = false;
}

QString DemoPortal::errorString() const
{
    return d->error;
}

const DemoPortal::Options& DemoPortal::options() const
{
    return d->options;
}

const PortalLook& DemoPortal::look() const
{
    return d->pages.look();
}

int DemoPortal::port() const
{
    return d->port;
}

QUrl DemoPortal::mainUrl(const QString& path) const
{
    return d->url(d->options.mainHost, path);
}

QUrl DemoPortal::loginUrl(const QString& path) const
{
    return d->url(d->options.loginHost, path);
}

QUrl DemoPortal::foreignUrl(const QString& path) const
{
    return d->url(d->options.foreignHost, path);
}

void DemoPortal::signInMainSessions()
{
    d->main.sessions().signInEveryone();
}

void DemoPortal::signOutEveryone()
{
    d->signOutEveryone();
}

int DemoPortal::lastChapter(const QString& lessonQuery) const
{
    return d->reachedChapter(lessonOf(parseUrlEncoded(lessonQuery.toStdString())));
}

void DemoPortal::startOutage(std::chrono::seconds length)
{
    d->startOutage(length);
}

void DemoPortal::endOutage()
{
    std::lock_guard lock(d->mutex);
    d->outageEnd.reset();
}

bool DemoPortal::isOut() const
{
    return d->isOut();
}

void DemoPortal::failRequests(const QString& path, int status, int times)
{
    d->failRequests(path, status, times);
}

QList<RecordedRequest> DemoPortal::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

void DemoPortal::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
    d->recordedBytes = 0;
}

QList<ReceivedNotice> DemoPortal::notices() const
{
    std::lock_guard lock(d->mutex);
    return d->notices;
}

} // namespace demo

#include "demoportal.h"

#include "httpfields.h"
#include "portalhost.h"
#include "portalpages.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <regex>
#include <vector>

namespace demo
{

namespace
{

const QString sessionCookie = QStringLiteral("JSESSIONID");
// With port 0 the main host's free port may be taken on the login host's address; try again.
constexpr int bindAttempts = 20;
constexpr int defaultChapters = 5;
constexpr int maxChapters = 1000;
constexpr int maxPadBytes = 64 * 1024 * 1024;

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

RecordedRequest recordOf(const QString& host, const httplib::Request& request)
{
    RecordedRequest record;
    record.host = host;
    record.method = QString::fromStdString(request.method);
    record.path = QString::fromStdString(request.path);
    if (const auto query = request.target.find('?'); query != std::string::npos)
        record.query = parseUrlEncoded(request.target.substr(query + 1));
    record.cookies = parseCookies(request.get_header_value("Cookie"));
    if (request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
        record.form = parseUrlEncoded(request.body);
    return record;
}

PortalPages::LoginForm loginFormOf(const QMap<QString, QString>& query)
{
    return {.buttonFirst = query.value(QStringLiteral("order")) == QLatin1String("button-first"),
            .greets = query.value(QStringLiteral("greet")) == QLatin1String("1")};
}

} // namespace

struct DemoPortal::Impl {
    struct Exchange {
        httplib::Response& response;
        const RecordedRequest& request;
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
    void serve(PortalHost& host, const std::vector<Route>& routes, const httplib::Request& request,
               httplib::Response& response);
    void remember(const RecordedRequest& request);
    QString issueTicket();
    bool redeemTicket(const QString& ticket);

    std::vector<Route> mainRoutes();
    std::vector<Route> loginRoutes();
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
    void outline(Exchange& exchange);
    void caseLesson(Exchange& exchange);
    void caseChapter(Exchange& exchange);
    void showLogin(Exchange& exchange);
    void submitLogin(Exchange& exchange);

    Options options;
    PortalPages pages;
    const std::vector<Route> mainTable = mainRoutes();
    const std::vector<Route> loginTable = loginRoutes();
    PortalHost main{QStringLiteral("main"),
                    [this](const httplib::Request& request, httplib::Response& response) {
                        serve(main, mainTable, request, response);
                    }};
    PortalHost login{QStringLiteral("login"),
                     [this](const httplib::Request& request, httplib::Response& response) {
                         serve(login, loginTable, request, response);
                     }};
    int port = 0;
    bool running = false;

    mutable std::mutex mutex; // guards what follows: the hosts' threads share it
    QList<RecordedRequest> requests;
    QSet<QString> tickets;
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

void DemoPortal::Impl::serve(PortalHost& host, const std::vector<Route>& routes,
                             const httplib::Request& request, httplib::Response& response)
{
    const RecordedRequest record = recordOf(host.name(), request);
    remember(record);
    const SessionStore::Lookup session =
        host.sessions().resolve(record.cookies.value(sessionCookie));
    if (session.created)
        response.set_header(
            "Set-Cookie", (sessionCookie + u'=' + session.id + QStringLiteral("; Path=/; HttpOnly"))
                              .toStdString());

    Exchange exchange{response, record, session.id, {}};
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
        {"GET", std::regex("/lesson/chapter"), bound(&Impl::chapter)},
        {"GET", std::regex("/lesson/outline"), bound(&Impl::outline)},
        {"GET", std::regex("/lesson/case/([a-z-]+)"), bound(&Impl::caseLesson)},
        {"GET", std::regex("/lesson/casebody/([a-z-]+)"), bound(&Impl::caseChapter)},
        clickRoute(),
    };
}

std::vector<DemoPortal::Impl::Route> DemoPortal::Impl::loginRoutes()
{
    return {
        {"GET", std::regex("/"),
         [this](Exchange& exchange) {
             redirect(exchange.response, url(options.loginHost, QStringLiteral("/gxlogin.html")));
         }},
        {"GET", std::regex(R"(/gxlogin\.html)"), bound(&Impl::showLogin)},
        {"POST", std::regex("/login"), bound(&Impl::submitLogin)},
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
                                    {{QStringLiteral("what"), what.toHtmlEscaped()}}));
            }};
}

void DemoPortal::Impl::notFound(Exchange& exchange)
{
    sendPage(exchange.response,
             pages.page(QStringLiteral("页面不存在"), QStringLiteral("content"),
                        QStringLiteral("not-found.html"),
                        {{QStringLiteral("path"), exchange.request.path.toHtmlEscaped()}}),
             404);
}

void DemoPortal::Impl::userFrame(Exchange& exchange)
{
    sendPage(exchange.response,
             pages.userFrame(main.sessions().isSignedIn(exchange.session), options.userName,
                             url(options.loginHost, QStringLiteral("/gxlogin.html")).toString(),
                             options.frameRefreshSeconds));
}

// The login host hands over a one-time ticket; redeeming it signs this host's session in.
void DemoPortal::Impl::signOn(Exchange& exchange)
{
    if (!redeemTicket(exchange.request.query.value(QStringLiteral("ticket"))))
        return redirect(exchange.response, url(options.loginHost, QStringLiteral("/gxlogin.html")));
    main.sessions().signIn(exchange.session);
    redirect(exchange.response, url(options.mainHost, QStringLiteral("/welcome.html")));
}

void DemoPortal::Impl::welcome(Exchange& exchange)
{
    if (!main.sessions().isSignedIn(exchange.session))
        return redirect(exchange.response, url(options.loginHost, QStringLiteral("/gxlogin.html")));
    sendPage(exchange.response,
             pages.page(QStringLiteral("欢迎"), QStringLiteral("content"),
                        QStringLiteral("welcome.html"),
                        {{QStringLiteral("user"), options.userName.toHtmlEscaped()}}));
}

void DemoPortal::Impl::windowChild(Exchange& exchange)
{
    sendPage(exchange.response,
             pages.page(QStringLiteral("新窗口"), QStringLiteral("content"),
                        QStringLiteral("child.html"),
                        {{QStringLiteral("via"),
                          exchange.request.query.value(QStringLiteral("via")).toHtmlEscaped()}}));
}

void DemoPortal::Impl::windowClose(Exchange& exchange)
{
    const bool closesItself = exchange.request.query.value(QStringLiteral("auto")) == u'1';
    const QString head =
        closesItself ? QStringLiteral("<script>window.addEventListener('load', function () { "
                                      "window.close(); });</script>\n")
                     : QString();
    sendPage(exchange.response, pages.page(QStringLiteral("关闭窗口"), QStringLiteral("content"),
                                           QStringLiteral("close.html"), {}, head));
}

void DemoPortal::Impl::lesson(Exchange& exchange)
{
    const auto& query = exchange.request.query;
    const int count =
        boundedNumber(query, QStringLiteral("count"), defaultChapters, 1, maxChapters);
    const int pad = boundedNumber(query, QStringLiteral("pad"), 0, 0, maxPadBytes);
    sendPage(exchange.response, pages.lesson(PortalPages::chapterPath(1, count, pad), count));
}

void DemoPortal::Impl::chapter(Exchange& exchange)
{
    const auto& query = exchange.request.query;
    const int count =
        boundedNumber(query, QStringLiteral("count"), defaultChapters, 1, maxChapters);
    const int n = boundedNumber(query, QStringLiteral("n"), 1, 1, count);
    const int pad = boundedNumber(query, QStringLiteral("pad"), 0, 0, maxPadBytes);
    sendPage(exchange.response, pages.chapter(n, count, pad));
}

void DemoPortal::Impl::outline(Exchange& exchange)
{
    const int count = boundedNumber(exchange.request.query, QStringLiteral("count"),
                                    defaultChapters, 1, maxChapters);
    sendPage(exchange.response, pages.outline(count));
}

void DemoPortal::Impl::caseLesson(Exchange& exchange)
{
    const QString& name = exchange.captures.first();
    if (!pages.hasCase(name))
        return notFound(exchange);
    sendPage(exchange.response, pages.caseLesson(name));
}

void DemoPortal::Impl::caseChapter(Exchange& exchange)
{
    const QString& name = exchange.captures.first();
    if (!pages.hasCase(name))
        return notFound(exchange);
    sendPage(exchange.response, pages.caseChapter(name));
}

void DemoPortal::Impl::showLogin(Exchange& exchange)
{
    sendPage(exchange.response, pages.login(loginFormOf(exchange.request.query)));
}

void DemoPortal::Impl::submitLogin(Exchange& exchange)
{
    const auto& form = exchange.request.form;
    if (form.value(QStringLiteral("u")) != options.userName ||
        form.value(QStringLiteral("p")) != options.password) {
        PortalPages::LoginForm page = loginFormOf(exchange.request.query);
        page.failed = true;
        return sendPage(exchange.response, pages.login(page));
    }
    login.sessions().signIn(exchange.session);
    redirect(exchange.response,
             url(options.mainHost, QStringLiteral("/sso?ticket=") + issueTicket()));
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
    for (int attempt = 0; attempt < bindAttempts; ++attempt) {
        const int port = d->main.bind(d->options.mainHost, d->options.port);
        if (port == 0)
            return false;
        if (d->login.bind(d->options.loginHost, port) == port) {
            d->port = port;
            d->main.serve();
            d->login.serve();
            d->running = true;
            return true;
        }
        d->main.stop();
        if (d->options.port != 0)
            return false;
    }
    return false;
}

void DemoPortal::stop()
{
    d->main.stop();
    d->login.stop();
    d->running = false;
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

void DemoPortal::signInMainSessions()
{
    d->main.sessions().signInEveryone();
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
}

} // namespace demo

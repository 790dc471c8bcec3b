#pragma once

#include "portallook.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

// A stand-in course portal served on loopback: a main host (home frameset, lessons), a login
// host (login form) and a foreign host playing a hostile site, one port, real session cookies.
// It records what the browser asked for. Its pages wear one of its looks (PortalLook).
namespace demo
{

struct RecordedRequest {
    QString host; // "main", "login" or "foreign"
    QString method;
    QString path;
    QMap<QString, QString> query;
    QMap<QString, QString> cookies;
    QMap<QString, QString> form; // posted form fields
};

// What reached the portal's /notify address, as a push server would take it.
struct ReceivedNotice {
    QString method;
    QString title;       // the Title header
    QString contentType; // the Content-Type header
    QString body;        // as UTF-8, cut at maxNoticeBytes
    QMap<QString, QString> query;
};

class DemoPortal
{
public:
    struct Options {
        QString mainHost = QStringLiteral("127.0.0.1");
        QString loginHost = QStringLiteral("127.0.0.2");
        QString foreignHost = QStringLiteral("127.0.0.3");
        int port = 0; // 0 picks a free port
        QString userName = QStringLiteral("student");
        QString password = QStringLiteral("ombrix-demo");
        Look look = Look::Usual;        // the words, ids and frames of its pages
        int frameRefreshSeconds = 3;    // how often the home page's user frame reloads itself
        int sessionLifetimeSeconds = 0; // a sign-in ends this long after it began; 0: never
        bool lessonsNeedSignIn = false; // lessons send a signed-out visitor to the login page
        // With lessonsNeedSignIn: the HTTP status (401, 403) lessons answer a signed-out visitor
        // with, an error page instead of the login page; 0 sends them to the login page.
        int signedOutStatus = 0;
        // The login page shows a new verification code at every load, and a submit must give it.
        bool loginNeedsCode = false;
        // What the browser, which shows untrusted pages, may make the portal hold.
        int maxBodyBytes = 1024 * 1024;             // a larger request body is refused (413)
        int maxRecordedRequests = 10000;            // the oldest are dropped
        qint64 maxRecordedBytes = 16 * 1024 * 1024; // and so they are past this size in all
        int maxSessionsPerHost = 10000;             // the oldest are forgotten
        int maxRecordedNotices = 100;               // the oldest are dropped
        int maxNoticeBytes = 64 * 1024;             // a longer body is kept cut to this size
    };

    DemoPortal();
    explicit DemoPortal(Options options);
    ~DemoPortal();
    DemoPortal(const DemoPortal&) = delete;
    DemoPortal& operator=(const DemoPortal&) = delete;

    // Binds the hosts and serves in background threads; false when an address is not a
    // loopback one, two are the same, or a host cannot be bound (errorString() says which).
    bool start();
    void stop();
    QString errorString() const;

    const Options& options() const;
    const PortalLook& look() const;
    int port() const;
    QUrl mainUrl(const QString& path) const;    // e.g. mainUrl("/") is the home page
    QUrl loginUrl(const QString& path) const;   // e.g. loginUrl("/gxlogin.html")
    QUrl foreignUrl(const QString& path) const; // e.g. foreignUrl("/gxlogin.html"), a look-alike

    // Signs every session of the main host in, as a finished sign-in would.
    void signInMainSessions();
    // Ends every session's sign-in on every host, as the portal's own sign-out would.
    void signOutEveryone();
    // The chapter the signed-in user last reached in the lesson that the query ("count=5",
    // "count=3&pad=100") opens; 0 before any.
    int lastChapter(const QString& lessonQuery) const;

    // An outage: for `length` from now, or until endOutage(), every request to any host is
    // recorded and its connection closed unanswered, as when the network or the portal is down.
    void startOutage(std::chrono::seconds length);
    void endOutage();
    bool isOut() const;
    // The next `times` requests for `path` (any host, any query) answer `status`, a server error
    // such as 502 or 503, with an error page.
    void failRequests(const QString& path, int status, int times);

    QList<RecordedRequest> requests() const;
    void clearRequests();
    // What came to mainUrl("/notify"), oldest first; mainUrl("/notify/list.html") shows it.
    QList<ReceivedNotice> notices() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace demo

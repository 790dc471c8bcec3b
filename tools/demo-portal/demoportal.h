#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <memory>

// A stand-in course portal served on loopback: a main host (home frameset, lessons) and a login
// host (login form), one port, real session cookies. It records what the browser asked for.
namespace demo {

struct RecordedRequest {
    QString host; // "main" or "login"
    QString method;
    QString path;
    QMap<QString, QString> query;
    QMap<QString, QString> cookies;
    QMap<QString, QString> form; // posted form fields
};

class DemoPortal
{
public:
    struct Options {
        QString mainHost = QStringLiteral("127.0.0.1");
        QString loginHost = QStringLiteral("127.0.0.2");
        int port = 0; // 0 picks a free port
        QString userName = QStringLiteral("student");
        QString password = QStringLiteral("ombrix-demo");
        int frameRefreshSeconds = 3; // how often the home page's user frame reloads itself
    };

    DemoPortal();
    explicit DemoPortal(Options options);
    ~DemoPortal();
    DemoPortal(const DemoPortal&) = delete;
    DemoPortal& operator=(const DemoPortal&) = delete;

    // Binds both hosts and serves in background threads; false when a host cannot be bound.
    bool start();
    void stop();

    int port() const;
    QUrl mainUrl(const QString& path) const;  // e.g. mainUrl("/") is the home page
    QUrl loginUrl(const QString& path) const; // e.g. loginUrl("/gxlogin.html")

    // Signs every session of the main host in, as a finished sign-in would.
    void signInMainSessions();

    QList<RecordedRequest> requests() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace demo

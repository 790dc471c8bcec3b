#pragma once

#include "sessionstore.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace httplib
{
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace demo
{

// One host name of the portal: an HTTP server on one loopback address, answering every request
// through one handler on its own threads, with the sessions it has handed out.
class PortalHost
{
public:
    // TooLarge: the request's body was over the limit and left unread; the answer is 413 anyway.
    enum class Body { Read, TooLarge };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&, Body)>;

    PortalHost(QString name, Handler handler, SessionStore::Limits sessionLimits);
    ~PortalHost();
    PortalHost(const PortalHost&) = delete;
    PortalHost& operator=(const PortalHost&) = delete;

    // Binds the address (port 0 picks a free port); answers the bound port, or 0 on failure.
    int bind(const QString& address, int port, std::size_t maxBodyBytes);
    // Accepts connections in the background; returns once the host accepts them.
    void serve();
    void stop();

    // Closes the connection that carried `request` without an answer, as a network gone down
    // would: whatever the handler answers then goes nowhere.
    static void dropConnection(const httplib::Request& request);

    QString name() const { return m_name; }
    SessionStore& sessions() { return m_sessions; }

private:
    QString m_name;
    Handler m_handler;
    SessionStore m_sessions;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded = false;
};

} // namespace demo

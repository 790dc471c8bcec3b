#include "portalhost.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <httplib.h>
#include <netdb.h>
#include <optional>
#include <sys/socket.h>

namespace demo
{

namespace
{

// Idle browser connections hold a worker until this runs out, and stopping waits for them.
constexpr time_t keepAliveSeconds = 1;

// Not the library's default, which adds SO_REUSEPORT: that would let another server bind our very
// address and port and take a share of our connections.
void allowQuickRebind(socket_t socket)
{
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// The numeric address and port of one end of a connection, as the library gives them a request.
using Endpoint = std::pair<std::string, int>;

std::optional<Endpoint> endpointOf(int socket, int (*name)(int, sockaddr*, socklen_t*))
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (name(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::nullopt;
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, port,
                    sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return std::nullopt;
    return Endpoint{host, std::atoi(port)};
}

bool carries(int socket, const httplib::Request& request)
{
    return endpointOf(socket, ::getsockname) == Endpoint{request.local_addr, request.local_port} &&
           endpointOf(socket, ::getpeername) == Endpoint{request.remote_addr, request.remote_port};
}

} // namespace

PortalHost::PortalHost(QString name, Handler handler, SessionStore::Limits sessionLimits)
    : m_name(std::move(name)), m_handler(std::move(handler)), m_sessions(sessionLimits)
{
}

PortalHost::~PortalHost()
{
    stop();
}

int PortalHost::bind(const QString& address, int port, std::size_t maxBodyBytes)
{
    stop();
    // A browser may leave in the middle of an answer, and a dropped connection is written to on
    // purpose: such a write must fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    m_server = std::make_unique<httplib::Server>();
    m_server->set_socket_options(allowQuickRebind);
    m_server->set_keep_alive_timeout(keepAliveSeconds);
    // Tests count requests: no page may come from the browser's cache.
    m_server->set_default_headers({{"Cache-Control", "no-store"}});
    const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        m_handler(request, response, Body::Read);
    };
    m_server->Get(".*", serve);
    m_server->Post(".*", serve);
    m_server->set_payload_max_length(maxBodyBytes);
    // The library answers an oversized body with 413 before any route; it still gets recorded.
    const httplib::Server::HandlerWithResponse refuseBody = [this](const httplib::Request& request,
                                                                   httplib::Response& response) {
        if (response.status != 413)
            return httplib::Server::HandlerResponse::Unhandled;
        m_handler(request, response, Body::TooLarge);
        return httplib::Server::HandlerResponse::Handled;
    };
    m_server->set_error_handler(refuseBody);

    const std::string host = address.toStdString();
    const bool bound = port == 0 ? (port = m_server->bind_to_any_port(host)) > 0
                                 : m_server->bind_to_port(host, port);
    if (!bound) {
        m_server.reset();
        return 0;
    }
    return port;
}

// The library hands a handler no connection: the one whose two ends are the request's is found
// among the process's open files. Shut rather than closed, it stays the library's to close.
void PortalHost::dropConnection(const httplib::Request& request)
{
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int socket = std::atoi(file.path().filename().c_str());
        if (carries(socket, request)) {
            ::shutdown(socket, SHUT_RDWR);
            return;
        }
    }
}

void PortalHost::serve()
{
    m_listenEnded = false;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listenEnded = true;
    });
    while (!m_server->is_running() && !m_listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void PortalHost::stop()
{
    if (!m_server)
        return;
    // Only a listening server closes its socket on stop; a merely bound one would leak it.
    if (!m_thread.joinable())
        serve();
    m_server->stop();
    m_thread.join();
    m_server.reset();
}

} // namespace demo

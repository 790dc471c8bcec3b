#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

namespace demo
{

// The sessions one host has handed out through its session cookie, and which of them are
// signed in. Shared by the host's worker threads.
class SessionStore
{
public:
    struct Limits {
        int capacity = 10000;             // beyond it, the oldest session is forgotten
        std::chrono::seconds lifetime{0}; // how long a sign-in holds; zero: for ever
    };
    struct Lookup {
        QString id;
        bool created = false;
    };

    explicit SessionStore(Limits limits);

    // The session the cookie names, or a new one when it names none of this store's.
    Lookup resolve(const QString& cookieId);
    bool isSignedIn(const QString& id) const;
    void signIn(const QString& id);
    // Signs in every session, those to come included.
    void signInEveryone();
    void signOutEveryone();

    // An unguessable token, fit for a session id or a one-time ticket.
    static QString newToken();

private:
    using Clock = std::chrono::steady_clock;
    using SignIn = std::optional<Clock::time_point>;

    bool holds(const SignIn& signIn) const;

    const Limits m_limits;
    mutable std::mutex m_mutex;
    QHash<QString, SignIn> m_sessions;
    std::deque<QString> m_creationOrder;
    SignIn m_everyoneSignedIn;
};

} // namespace demo

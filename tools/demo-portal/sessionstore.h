#pragma once

#include <QHash>
#include <QString>
#include <mutex>

namespace demo
{

// The sessions one host has handed out through its session cookie, and which of them are
// signed in. Shared by the host's worker threads.
class SessionStore
{
public:
    struct Lookup {
        QString id;
        bool created = false;
    };

    // The session the cookie names, or a new one when it names none of this store's.
    Lookup resolve(const QString& cookieId);
    bool isSignedIn(const QString& id) const;
    void signIn(const QString& id);
    // Signs in every session, those to come included.
    void signInEveryone();

    // An unguessable token, fit for a session id or a one-time ticket.
    static QString newToken();

private:
    mutable std::mutex m_mutex;
    QHash<QString, bool> m_signedIn;
    bool m_everyoneSignedIn = false;
};

} // namespace demo

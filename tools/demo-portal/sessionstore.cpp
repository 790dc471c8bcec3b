/*
 * Keeps one host's sessions in memory under a single mutex. resolve() hands out the id that the
 * other calls take, and a session counts as signed in through its own sign-in or the one shared by
 * everyone.
 */
#include "sessionstore.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <array>

namespace demo
{

SessionStore::SessionStore(Limits limits) : m_limits(limits) {}

SessionStore::Lookup SessionStore::resolve(const QString& cookieId)
{
    std::lock_guard lock(m_mutex);
    if (!cookieId.isEmpty() && m_sessions.contains(cookieId))
        return {cookieId, false};
    // Makes room before inserting. The oldest by creation goes, however recently it was used, and
    // its sign-in goes with it.
    if (int(m_creationOrder.size()) >= m_limits.capacity) {
        m_sessions.remove(m_creationOrder.front());
        m_creationOrder.pop_front();
    }
    const QString id = newToken();
    m_sessions.insert(id, std::nullopt);
    m_creationOrder.push_back(id);
    return {id, true};
}

bool SessionStore::isSignedIn(const QString& id) const
{
    std::lock_guard lock(m_mutex);
    // An unknown id reads as an empty sign-in, which does not hold.
    return holds(m_everyoneSignedIn) || holds(m_sessions.value(id));
}

void SessionStore::signIn(const QString& id)
{
    std::lock_guard lock(m_mutex);
    if (const auto session = m_sessions.find(id); session != m_sessions.end())
        *session = Clock::now();
}

void SessionStore::signInEveryone()
{
    std::lock_guard lock(m_mutex);
    m_everyoneSignedIn = Clock::now();
}

void SessionStore::signOutEveryone()
{
    std::lock_guard lock(m_mutex);
    m_everyoneSignedIn.reset();
    for (SignIn& signIn : m_sessions)
        signIn.reset();
}

bool SessionStore::holds(const SignIn& signIn) const
{
    // With a lifetime of 60 s, a sign-in holds at 59 s and has lapsed at 60.
    return signIn && (m_limits.lifetime.count() == 0 || Clock::now() - *signIn < m_limits.lifetime);
}

QString SessionStore::newToken()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace demo

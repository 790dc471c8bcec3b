#include "sessionstore.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <array>

namespace demo
{

SessionStore::Lookup SessionStore::resolve(const QString& cookieId)
{
    std::lock_guard lock(m_mutex);
    if (!cookieId.isEmpty() && m_signedIn.contains(cookieId))
        return {cookieId, false};
    const QString id = newToken();
    m_signedIn.insert(id, false);
    return {id, true};
}

bool SessionStore::isSignedIn(const QString& id) const
{
    std::lock_guard lock(m_mutex);
    return m_everyoneSignedIn || m_signedIn.value(id);
}

void SessionStore::signIn(const QString& id)
{
    std::lock_guard lock(m_mutex);
    m_signedIn.insert(id, true);
}

void SessionStore::signInEveryone()
{
    std::lock_guard lock(m_mutex);
    m_everyoneSignedIn = true;
}

QString SessionStore::newToken()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace demo

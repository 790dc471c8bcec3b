#include "keystore.h"

#include "files/privatefile.h"

#include <QByteArray>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace
{

using Key = PasswordProtector::Key;

std::optional<Key> keyFromBytes(const QByteArray& bytes)
{
    if (bytes.size() != qsizetype(Key().size()))
        return std::nullopt;
    Key key;
    std::copy(bytes.cbegin(), bytes.cend(), key.begin());
    return key;
}

QByteArray bytesOf(const Key& key)
{
    return QByteArray(reinterpret_cast<const char*>(key.data()), qsizetype(key.size()));
}

// An entry that is not a key (damaged, or written by something else) counts as no key, and is
// replaced when a key is next needed.
std::optional<Key> keyFromLookup(const SecretStore::Lookup& lookup)
{
    if (lookup.outcome != SecretStore::Lookup::Outcome::Found)
        return std::nullopt;
    return keyFromBytes(QByteArray::fromBase64(lookup.entry));
}

} // namespace

QString KeyStore::defaultKeyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/password.key");
}

KeyStore::KeyStore(std::shared_ptr<const SecretStore> secretStore, QString keyFilePath)
    : m_secretStore(std::move(secretStore)), m_keyFilePath(std::move(keyFilePath))
{
}

std::vector<Key> KeyStore::existingKeys() const
{
    std::vector<Key> keys;
    if (const std::optional<Key> key = keyFromLookup(lookUpSecretStore()))
        keys.push_back(*key);
    if (const std::optional<Key> key = keyFileKey())
        keys.push_back(*key);
    return keys;
}

KeyStore::Obtained KeyStore::key() const
{
    const SecretStore::Lookup lookup = lookUpSecretStore();
    if (const std::optional<Key> key = keyFromLookup(lookup))
        return {key, {}};
    if (const std::optional<Key> key = keyFileKey())
        return {key, {}};
    if (lookup.outcome == SecretStore::Lookup::Outcome::Failed)
        return {std::nullopt, QStringLiteral("桌面的密钥环没有应答，无法读取密码的密钥。")};
    return createKey();
}

SecretStore::Lookup KeyStore::lookUpSecretStore() const
{
    return m_secretStore ? m_secretStore->lookup() : SecretStore::Lookup();
}

// A key file that someone else may have read or replaced is not trusted with a password.
std::optional<Key> KeyStore::keyFileKey() const
{
    const std::optional<QByteArray> bytes =
        PrivateFile::read(m_keyFilePath, qint64(Key().size()), PrivateFile::Sharing::Refused);
    return bytes ? keyFromBytes(*bytes) : std::nullopt;
}

// A key file that cannot be used (damaged, open to others, a link, not the user's) is overwritten
// rather than repaired: it can no longer be trusted with a password.
KeyStore::Obtained KeyStore::createKey() const
{
    const Key key = PasswordProtector::newKey();
    if (m_secretStore && m_secretStore->store(bytesOf(key).toBase64()))
        return {key, {}};
    const QString error = PrivateFile::write(m_keyFilePath, bytesOf(key));
    if (!error.isEmpty())
        return {std::nullopt,
                QStringLiteral("无法把密码的密钥保存到 %1：%2").arg(m_keyFilePath, error)};
    return {key, {}};
}

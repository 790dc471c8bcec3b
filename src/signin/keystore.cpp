#include "keystore.h"

#include "desktopsecretstore.h"
#include "privatefile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <unistd.h>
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

// A key file that someone else may have read or replaced is not trusted with a password.
bool isPrivateToUser(const QFileInfo& info)
{
    const auto othersMask = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return !info.isSymLink() && info.ownerId() == geteuid() && !(info.permissions() & othersMask);
}

} // namespace

QString KeyStore::defaultKeyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/password.key");
}

KeyStore::KeyStore(Place place, QString keyFilePath)
    : m_place(place), m_keyFilePath(std::move(keyFilePath))
{
}

std::optional<Key> KeyStore::existingKey() const
{
    if (auto key = secretStoreKey())
        return key;
    return keyFileKey();
}

KeyStore::Obtained KeyStore::key() const
{
    if (auto key = existingKey())
        return {key, {}};
    return createKey();
}

bool KeyStore::useSecretStore() const
{
    return m_place == Place::SecretStoreOrFile && DesktopSecretStore::reachable();
}

std::optional<Key> KeyStore::secretStoreKey() const
{
    if (!useSecretStore())
        return std::nullopt;
    const std::optional<QByteArray> entry = DesktopSecretStore::lookup();
    return entry ? keyFromBytes(QByteArray::fromBase64(*entry)) : std::nullopt;
}

std::optional<Key> KeyStore::keyFileKey() const
{
    if (!isPrivateToUser(QFileInfo(m_keyFilePath)))
        return std::nullopt;
    const std::optional<QByteArray> bytes = PrivateFile::read(m_keyFilePath, qint64(Key().size()));
    return bytes ? keyFromBytes(*bytes) : std::nullopt;
}

// A key file that cannot be used (damaged, open to others, a link, not the user's) is overwritten
// rather than repaired: it can no longer be trusted with a password.
KeyStore::Obtained KeyStore::createKey() const
{
    const Key key = PasswordProtector::newKey();
    if (useSecretStore() && DesktopSecretStore::store(bytesOf(key).toBase64()))
        return {key, {}};
    const QString error = PrivateFile::write(m_keyFilePath, bytesOf(key));
    if (!error.isEmpty())
        return {std::nullopt, QStringLiteral("the password key cannot be stored in %1: %2")
                                  .arg(m_keyFilePath, error)};
    return {key, {}};
}

#include "credentialsfile.h"

#include "files/privatefile.h"
#include "passwordprotector.h"

#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <tuple>
#include <utility>

namespace
{

// Anything larger is not a credentials file, whatever it holds.
constexpr qint64 maxFileBytes = 64 * 1024;

// A line ends at LF; a CR just before it belongs to the terminator, so files edited by hand with
// LF alone read the same.
QString withoutTerminator(const QString& line)
{
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

// The file keeps one value per line, so a user name holding a line break or a NUL character
// would not read back as typed.
bool fitsOnOneLine(const QString& userName)
{
    return !userName.contains(u'\r') && !userName.contains(u'\n') && !userName.contains(QChar());
}

} // namespace

QString CredentialsFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/boot.txt");
}

CredentialsFile::CredentialsFile(QString path, KeyStore keyStore)
    : m_path(std::move(path)), m_keyStore(std::move(keyStore))
{
}

QString CredentialsFile::path() const
{
    return m_path;
}

Credentials CredentialsFile::read() const
{
    const std::optional<QString> text = readText();
    if (!text)
        return {};
    const QStringList lines = text->split(u'\n');
    Credentials credentials{withoutTerminator(lines.first()), {}, {}};
    if (lines.size() > 1)
        std::tie(credentials.password, credentials.origin) =
            passwordFromLine(withoutTerminator(lines.at(1)));
    return credentials;
}

Credentials CredentialsFile::readBindingTo(const QString& origin) const
{
    Credentials credentials = read();
    if (origin.isEmpty() || !credentials.origin.isEmpty() || credentials.password.isEmpty())
        return credentials;
    credentials.origin = origin;
    write(credentials.userName, credentials.password, origin);
    return credentials;
}

WriteResult CredentialsFile::write(const QString& userName, const QString& password,
                                   const QString& origin) const
{
    if (!fitsOnOneLine(userName))
        return {false, QStringLiteral("用户名中含有换行符或空字符。")};
    const KeyStore::Obtained obtained = m_keyStore.key();
    if (!obtained.key)
        return {false, obtained.error};
    const QString protectedPassword = PasswordProtector(*obtained.key).protect(password, origin);
    const QByteArray content = userName.toUtf8() + "\r\n" + protectedPassword.toLatin1() + "\r\n";
    if (content.size() > maxFileBytes)
        return {false, QStringLiteral("用户名或密码太长。")};
    const QString error = PrivateFile::write(m_path, content);
    return {error.isEmpty(), error};
}

// A file that could not be a credentials file counts as unreadable.
std::optional<QString> CredentialsFile::readText() const
{
    const std::optional<QByteArray> bytes = PrivateFile::read(m_path, maxFileBytes);
    if (!bytes || bytes->contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(*bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// A plain line 2 is taken as it stands, of no origin; it gets protected at the next write. A
// protected one may be under either of the user's keys, as the key file's serves whenever the
// secret store gives no answer or takes no key, and stays from before a secret store appeared.
std::pair<QString, QString> CredentialsFile::passwordFromLine(const QString& line) const
{
    if (!PasswordProtector::isProtected(line))
        return {line, QString()};
    for (const PasswordProtector::Key& key : m_keyStore.existingKeys()) {
        if (const auto unprotected = PasswordProtector(key).unprotect(line))
            return {unprotected->password, unprotected->origin};
    }
    return {};
}

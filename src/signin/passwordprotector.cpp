#include "passwordprotector.h"

#include <QByteArray>
#include <QtGlobal>

namespace
{

// Every protected line starts with the format's name; the version follows, so a line written by a
// later version is still known as protected and never taken for a plain password. Version 1 seals
// the password alone; version 2 the origin, a line feed and the password.
constexpr QLatin1StringView formatName("ombrix-secretbox-v");
constexpr QLatin1StringView unboundPrefix("ombrix-secretbox-v1:");
constexpr QLatin1StringView currentPrefix("ombrix-secretbox-v2:");
constexpr char originEnd = '\n';

constexpr qsizetype nonceBytes = crypto_secretbox_NONCEBYTES;
constexpr qsizetype overheadBytes = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

void initialiseSodium()
{
    // The static local runs sodium_init once, even with several threads calling; a result of 1
    // means it was already initialised, hence the test for >= 0.
    static const bool initialised = sodium_init() >= 0;
    if (!initialised)
        qFatal("libsodium cannot be initialised");
}

unsigned char* bytesOf(QByteArray& array)
{
    return reinterpret_cast<unsigned char*>(array.data());
}

const unsigned char* bytesOf(const QByteArray& array)
{
    return reinterpret_cast<const unsigned char*>(array.constData());
}

} // namespace

PasswordProtector::Key PasswordProtector::newKey()
{
    initialiseSodium();
    Key key;
    randombytes_buf(key.data(), key.size());
    return key;
}

bool PasswordProtector::isProtected(const QString& line)
{
    // Tests the name without its version, so a "v2" line counts as protected here although
    // unprotect() answers nullopt for it.
    return line.startsWith(formatName);
}

PasswordProtector::PasswordProtector(const Key& key) : m_key(key)
{
    initialiseSodium();
}

QString PasswordProtector::protect(const QString& password, const QString& origin) const
{
    Q_ASSERT_X(!origin.contains(QLatin1Char(originEnd)), "PasswordProtector::protect",
               "an origin holds no line break");
    const QByteArray plain = origin.toUtf8() + originEnd + password.toUtf8();
    QByteArray box(overheadBytes + plain.size(), Qt::Uninitialized);
    unsigned char* nonce = bytesOf(box);
    randombytes_buf(nonce, nonceBytes);
    crypto_secretbox_easy(nonce + nonceBytes, bytesOf(plain), plain.size(), nonce, m_key.data());
    return currentPrefix + QString::fromLatin1(box.toBase64());
}

std::optional<PasswordProtector::Unprotected>
PasswordProtector::unprotect(const QString& line) const
{
    if (line.startsWith(unboundPrefix)) {
        const std::optional<QByteArray> plain = open(line.sliced(unboundPrefix.size()));
        if (!plain)
            return std::nullopt;
        return Unprotected{QString::fromUtf8(*plain), QString()};
    }
    if (!line.startsWith(currentPrefix))
        return std::nullopt;
    const std::optional<QByteArray> plain = open(line.sliced(currentPrefix.size()));
    const qsizetype end = plain ? plain->indexOf(originEnd) : -1;
    if (end < 0)
        return std::nullopt;
    return Unprotected{QString::fromUtf8(plain->sliced(end + 1)),
                       QString::fromUtf8(plain->first(end))};
}

// The plain bytes of a sealed box written in base64; nullopt when it is not one of this key's.
std::optional<QByteArray> PasswordProtector::open(const QString& sealed) const
{
    const auto decoded =
        QByteArray::fromBase64Encoding(sealed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& box = decoded.decoded;
    if (!decoded || box.size() < overheadBytes)
        return std::nullopt;
    const unsigned char* nonce = bytesOf(box);
    QByteArray plain(box.size() - overheadBytes, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(bytesOf(plain), nonce + nonceBytes, box.size() - nonceBytes,
                                   nonce, m_key.data()) != 0)
        return std::nullopt;
    return plain;
}

#pragma once

#include <QString>
#include <array>
#include <optional>
#include <sodium.h>

// Turns a password, with the login origin it belongs to, into one line of text that only the
// holder of the per-user key can turn back, and that cannot be altered unnoticed (authenticated
// encryption): the origin sealed with the password cannot be changed without the key either.
class PasswordProtector
{
public:
    using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

    struct Unprotected {
        QString password;
        // The login origin the password was protected for; empty in a line written before
        // passwords were bound to an origin.
        QString origin;
    };

    static Key newKey();
    // Whether a line is in protected form (of any version) rather than a plain password.
    static bool isProtected(const QString& line);

    explicit PasswordProtector(const Key& key);

    // A single line without CR or LF; a fresh random nonce each time. `origin` holds no line
    // break (an origin as WebAddress::originOf gives it).
    QString protect(const QString& password, const QString& origin) const;
    // nullopt when the line is not from this key: another key, altered, damaged, too short or of
    // an unknown version.
    std::optional<Unprotected> unprotect(const QString& line) const;

private:
    std::optional<QByteArray> open(const QString& sealed) const;

    Key m_key;
};

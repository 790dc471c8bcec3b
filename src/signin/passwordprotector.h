#pragma once

#include <QString>
#include <array>
#include <optional>
#include <sodium.h>

// Turns a password into one line of text that only the holder of the per-user key can turn back,
// and that cannot be altered unnoticed (authenticated encryption).
class PasswordProtector
{
public:
    using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

    static Key newKey();
    // Whether a line is in protected form (of any version) rather than a plain password.
    static bool isProtected(const QString& line);

    explicit PasswordProtector(const Key& key);

    // A single line without CR or LF; a fresh random nonce each time.
    QString protect(const QString& password) const;
    // nullopt when the line is not from this key: another key, altered, damaged or too short.
    std::optional<QString> unprotect(const QString& line) const;

private:
    Key m_key;
};

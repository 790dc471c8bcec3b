#pragma once

#include "keystore.h"

#include <QString>
#include <utility>

struct Credentials {
    QString userName;
    QString password;
    // The login origin the password was remembered for, and the only one it may go to; empty
    // when the file names none (written before passwords were bound to an origin, or a plain
    // password line).
    QString origin;
};

struct WriteResult {
    bool ok = false;
    QString error; // the reason, fit to show the user; never holds the password
};

// The remembered-credentials file: line 1 the user name as typed, line 2 the password in
// protected form together with the login origin it belongs to, each line ended by CR LF, UTF-8.
class CredentialsFile
{
public:
    static QString defaultPath();

    explicit CredentialsFile(QString path = defaultPath(), KeyStore keyStore = KeyStore());

    QString path() const;

    // Never changes the file, and never fails: what cannot be read stays empty.
    Credentials read() const;
    // Reads like read(). A password the file names no origin for is taken as `origin`'s and
    // written back bound to it, so that no later login address can claim it; when that write
    // fails, the file stays as it was and only the answer names the origin. An empty `origin`
    // claims nothing.
    Credentials readBindingTo(const QString& origin) const;
    // Replaces the file whole, the password bound to `origin`, the login origin it goes to; an
    // existing file stays as it was when this fails.
    WriteResult write(const QString& userName, const QString& password,
                      const QString& origin) const;

private:
    std::optional<QString> readText() const;
    // The password and its origin from line 2.
    std::pair<QString, QString> passwordFromLine(const QString& line) const;

    QString m_path;
    KeyStore m_keyStore;
};

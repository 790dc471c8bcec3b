#pragma once

#include "keystore.h"

#include <QString>

struct Credentials {
    QString userName;
    QString password;
};

struct WriteResult {
    bool ok = false;
    QString error; // the reason, fit to show the user; never holds the password
};

// The remembered-credentials file: line 1 the user name as typed, line 2 the password in
// protected form, each line ended by CR LF, UTF-8.
class CredentialsFile
{
public:
    static QString defaultPath();

    explicit CredentialsFile(QString path = defaultPath(), KeyStore keyStore = KeyStore());

    QString path() const;

    // Never changes the file, and never fails: what cannot be read stays empty.
    Credentials read() const;
    // Replaces the file whole; an existing file stays as it was when this fails.
    WriteResult write(const QString& userName, const QString& password) const;

private:
    std::optional<QString> readText() const;
    QString passwordFromLine(const QString& line) const;

    QString m_path;
    KeyStore m_keyStore;
};

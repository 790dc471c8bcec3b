#pragma once

#include "passwordprotector.h"

#include <QString>
#include <optional>

// Keeps the per-user key that protects the remembered password: in the desktop's secret store
// when one answers, otherwise in a key file that only the user can read, away from the file
// the key protects.
class KeyStore
{
public:
    enum class Place {
        SecretStoreOrFile, // a key file made earlier stays in use after a secret store appears
        FileOnly,
    };

    struct Obtained {
        std::optional<PasswordProtector::Key> key;
        QString error; // why there is no key
    };

    static QString defaultKeyFilePath();

    explicit KeyStore(Place place = Place::SecretStoreOrFile,
                      QString keyFilePath = defaultKeyFilePath());

    // The key if one is stored; never creates one.
    std::optional<PasswordProtector::Key> existingKey() const;
    // The stored key, or a new one made and stored on first use.
    Obtained key() const;

private:
    bool useSecretStore() const;
    std::optional<PasswordProtector::Key> secretStoreKey() const;
    std::optional<PasswordProtector::Key> keyFileKey() const;
    Obtained createKey() const;

    Place m_place;
    QString m_keyFilePath;
};

#pragma once

#include "desktopsecretstore.h"
#include "passwordprotector.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Keeps the per-user key that protects the remembered password: in the secret store when one
// answers, otherwise in a key file that only the user can read, away from the file the key
// protects. A key file made earlier stays in use after a secret store appears.
class KeyStore
{
public:
    struct Obtained {
        std::optional<PasswordProtector::Key> key;
        QString error; // why there is no key
    };

    static QString defaultKeyFilePath();

    // With no secret store, the key file alone holds the key. Copies share the secret store, and
    // may be used on any thread.
    explicit KeyStore(
        std::shared_ptr<const SecretStore> secretStore = std::make_shared<DesktopSecretStore>(),
        QString keyFilePath = defaultKeyFilePath());

    // Every key stored for this user, the secret store's first; never creates one.
    std::vector<PasswordProtector::Key> existingKeys() const;
    // A stored key, or a new one made and stored when none is. None when the secret store gave
    // no answer and there is no key file: the store may well hold a key, which a new one would
    // replace.
    Obtained key() const;

private:
    SecretStore::Lookup lookUpSecretStore() const;
    std::optional<PasswordProtector::Key> keyFileKey() const;
    Obtained createKey() const;

    std::shared_ptr<const SecretStore> m_secretStore;
    QString m_keyFilePath;
};

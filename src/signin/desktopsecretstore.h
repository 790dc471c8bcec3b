#pragma once

#include "secretstore.h"

#include <QString>

// The password key's entry in the desktop's secret store (the Secret Service, through libsecret).
class DesktopSecretStore : public SecretStore
{
public:
    // With no account, the one entry every earlier version has used; an account has an entry of
    // its own.
    explicit DesktopSecretStore(QString account = QString());

    Lookup lookup() const override;
    bool store(const QByteArray& entry) const override;

private:
    QString m_account;
};

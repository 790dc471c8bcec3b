#pragma once

#include <QString>
#include <optional>

// Where one account keeps its files. The default account uses the folders ombrix has always used;
// an account started with --profile NAME has its own under ombrix/profiles/NAME/ of each base
// folder, so two accounts never share settings, sign-in entries or browsing data.
class AccountFolders
{
public:
    static constexpr int maxProfileNameLength = 32;

    // 1 to 32 ASCII letters, digits, '-' or '_': a profile's name is also a folder's name.
    static bool isValidProfileName(const QString& name);

    // The default account.
    AccountFolders() = default;
    // The account that --profile names, the default one for an empty name; nullopt for a name
    // that is no valid profile name, which could lead out of the account's folders.
    static std::optional<AccountFolders> of(const QString& profileName);

    QString profileName() const { return m_profileName; }
    bool isDefault() const { return m_profileName.isEmpty(); }

    QString configFolder() const;
    QString dataFolder() const;
    QString cacheFolder() const;
    QString stateFolder() const;
    // Shared by all accounts; each has its own socket in it.
    QString runtimeFolder() const;

    QString settingsFilePath() const;
    QString credentialsFilePath() const;
    QString keyFilePath() const;
    QString browserStoragePath() const;
    QString browserCachePath() const;
    // The engine's name for the account's browser profile, distinct for every account.
    QString browserProfileName() const;
    // Held by the account's running program.
    QString lockFilePath() const;
    // Where the account's running program listens for later starts of the same account.
    QString socketPath() const;

private:
    explicit AccountFolders(QString profileName);

    QString accountFolder(const QString& baseFolder) const;

    QString m_profileName;
};

/*
 * Works out the paths one account uses from its profile name and the user's base folders; no file
 * or folder is created here. A name comes in through of(), which checks it before an object
 * exists. The config, data, cache and state paths go through accountFolder(), which adds the
 * program's folder and, for a named profile, one of its own. The runtime folder is shared, so the
 * socket carries the profile in its file name instead.
 */
#include "accountfolders.h"

#include "applicationidentity.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace
{

// The base folder that an XDG variable names, when it names an absolute one.
QString xdgFolder(const char* variable, const QString& fallback)
{
    // An unset variable reads as an empty string, which is not absolute, so it takes the fallback
    // just as a relative path does. Cleaning drops a trailing slash: "/run/user/1000/" becomes
    // "/run/user/1000".
    const QString folder = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : fallback;
}

// The generic locations carry no application name, so accountFolder() can add it exactly once.
QString genericFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

} // namespace

AccountFolders::AccountFolders(QString profileName) : m_profileName(std::move(profileName)) {}

bool AccountFolders::isValidProfileName(const QString& name)
{
    if (name.isEmpty() || name.size() > maxProfileNameLength)
        return false;
    // Plain ASCII ranges, because QChar::isLetter() would let in letters of other scripts. With
    // neither '.' nor '/' allowed, a name such as ".." cannot climb out of profiles/.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    });
}

std::optional<AccountFolders> AccountFolders::of(const QString& profileName)
{
    // Must come before the check, since isValidProfileName() refuses an empty name.
    if (profileName.isEmpty())
        return AccountFolders();
    if (!isValidProfileName(profileName))
        return std::nullopt;
    return AccountFolders(profileName);
}

QString AccountFolders::configFolder() const
{
    return accountFolder(genericFolder(QStandardPaths::GenericConfigLocation));
}

QString AccountFolders::dataFolder() const
{
    return accountFolder(genericFolder(QStandardPaths::GenericDataLocation));
}

QString AccountFolders::cacheFolder() const
{
    return accountFolder(genericFolder(QStandardPaths::GenericCacheLocation));
}

// Qt 6.4 has no standard location for state yet.
QString AccountFolders::stateFolder() const
{
    return accountFolder(
        xdgFolder("XDG_STATE_HOME", QDir::homePath() + QStringLiteral("/.local/state")));
}

// Without a runtime folder from the session, a private folder of the user's takes its place:
// the shared temporary folder is open to everyone.
QString AccountFolders::runtimeFolder() const
{
    const QString cacheBase = genericFolder(QStandardPaths::GenericCacheLocation) +
                              QLatin1Char('/') + ApplicationIdentity::name() +
                              QStringLiteral("/runtime");
    // The empty fallback marks a missing runtime folder, which then selects cacheBase.
    const QString runtimeBase = xdgFolder("XDG_RUNTIME_DIR", QString());
    return runtimeBase.isEmpty() ? cacheBase
                                 : runtimeBase + QLatin1Char('/') + ApplicationIdentity::name();
}

QString AccountFolders::settingsFilePath() const
{
    return configFolder() + QStringLiteral("/ombrix.conf");
}

QString AccountFolders::credentialsFilePath() const
{
    return configFolder() + QStringLiteral("/boot.txt");
}

QString AccountFolders::keyFilePath() const
{
    return dataFolder() + QStringLiteral("/password.key");
}

QString AccountFolders::browserStoragePath() const
{
    return dataFolder() + QStringLiteral("/browser");
}

QString AccountFolders::browserCachePath() const
{
    return cacheFolder() + QStringLiteral("/browser");
}

QString AccountFolders::browserProfileName() const
{
    return isDefault() ? ApplicationIdentity::name()
                       : ApplicationIdentity::name() + QLatin1Char('-') + m_profileName;
}

QString AccountFolders::lockFilePath() const
{
    return stateFolder() + QStringLiteral("/instance.lock");
}

QString AccountFolders::socketPath() const
{
    // The default account gets "instance.socket" and profile "work" gets "instance-work.socket",
    // so they can lie side by side.
    const QString name =
        isDefault() ? QStringLiteral("instance") : QStringLiteral("instance-") + m_profileName;
    return runtimeFolder() + QLatin1Char('/') + name + QStringLiteral(".socket");
}

// For base "/home/u/.config", profile "work" gives "/home/u/.config/ombrix/profiles/work", and the
// default account gives "/home/u/.config/ombrix".
QString AccountFolders::accountFolder(const QString& baseFolder) const
{
    const QString programFolder = baseFolder + QLatin1Char('/') + ApplicationIdentity::name();
    return isDefault() ? programFolder
                       : programFolder + QStringLiteral("/profiles/") + m_profileName;
}

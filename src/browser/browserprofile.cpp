#include "browserprofile.h"

#include "browsingdatacleaner.h"

#include <QDir>
#include <QStandardPaths>
#include <QWebEngineProfile>

namespace
{

// The engine keeps cookies unencrypted: its folders are the user's alone.
QString privateFolder(const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

QWebEngineProfile* BrowserProfile::create(QObject* parent)
{
    BrowsingDataCleaner::deletePendingStorage(storagePath());
    auto* profile = new QWebEngineProfile(QStringLiteral("ombrix"), parent);
    profile->setPersistentStoragePath(privateFolder(storagePath()));
    profile->setCachePath(privateFolder(cachePath()));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    return profile;
}

QString BrowserProfile::storagePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/browser");
}

QString BrowserProfile::cachePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/browser");
}

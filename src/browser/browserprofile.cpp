#include "browserprofile.h"

#include "browsingdatacleaner.h"

#include <QDir>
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

QWebEngineProfile* BrowserProfile::create(const QString& storageName, const QString& storagePath,
                                          const QString& cachePath, QObject* parent)
{
    BrowsingDataCleaner::deletePendingStorage(storagePath);
    auto* profile = new QWebEngineProfile(storageName, parent);
    profile->setPersistentStoragePath(privateFolder(storagePath));
    profile->setCachePath(privateFolder(cachePath));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    return profile;
}

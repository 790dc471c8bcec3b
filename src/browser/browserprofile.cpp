#include "browserprofile.h"

#include "browsingdatacleaner.h"
#include "files/privatefolder.h"

#include <QWebEngineProfile>

QWebEngineProfile* BrowserProfile::create(const QString& storageName, const QString& storagePath,
                                          const QString& cachePath, QObject* parent)
{
    BrowsingDataCleaner::deletePendingStorage(storagePath);
    auto* profile = new QWebEngineProfile(storageName, parent);
    // The engine keeps cookies unencrypted: its folders are the user's alone. A folder that
    // cannot be made is the engine's to do without, as it is for any folder it cannot write.
    PrivateFolder::make(storagePath);
    PrivateFolder::make(cachePath);
    profile->setPersistentStoragePath(storagePath);
    profile->setCachePath(cachePath);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    return profile;
}

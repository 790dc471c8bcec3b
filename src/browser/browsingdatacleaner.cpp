/*
 * Clearing runs in two halves joined by a marker file in the profile's storage folder. clearAll
 * empties what the running engine can drop and leaves the marker; deletePendingStorage, given the
 * same folder in a later run, removes the site storage if it finds one. Only the marker's presence
 * counts, so it is written empty.
 */
#include "browsingdatacleaner.h"

#include <QDir>
#include <QSaveFile>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace
{
// The engine's folders of site storage, which it keeps open while it runs.
const QStringList siteStorageFolders = {
    QStringLiteral("Local Storage"), QStringLiteral("Session Storage"),
    QStringLiteral("IndexedDB"),     QStringLiteral("Service Worker"),
    QStringLiteral("databases"),
};
} // namespace

BrowsingDataCleaner::BrowsingDataCleaner(QWebEngineProfile* profile, QList<QWebEngineView*> views,
                                         QObject* parent)
    : QObject(parent), m_profile(profile), m_views(std::move(views))
{
}

QString BrowsingDataCleaner::clearAll()
{
    m_profile->cookieStore()->deleteAllCookies();
    m_profile->clearHttpCache();
    m_profile->clearAllVisitedLinks();
    for (QWebEngineView* view : m_views)
        view->history()->clear();

    // An off-the-record profile keeps its site storage in memory, so there is nothing to leave for
    // the next start.
    if (m_profile->isOffTheRecord())
        return {};
    QSaveFile marker(pendingMarkerPath(m_profile->persistentStoragePath()));
    if (!marker.open(QIODevice::WriteOnly) || !marker.commit())
        return marker.errorString();
    return {};
}

void BrowsingDataCleaner::deletePendingStorage(const QString& storagePath)
{
    const QString marker = pendingMarkerPath(storagePath);
    if (!QFile::exists(marker))
        return;
    for (const QString& folder : siteStorageFolders)
        QDir(storagePath + QLatin1Char('/') + folder).removeRecursively();
    // Removed last: a run cut short during the deletion finds the marker again and repeats the
    // work.
    QFile::remove(marker);
}

QString BrowsingDataCleaner::pendingMarkerPath(const QString& storagePath)
{
    return storagePath + QStringLiteral("/clear-site-storage-at-start");
}

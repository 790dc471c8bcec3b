#pragma once

#include <QList>
#include <QObject>

class QWebEngineProfile;
class QWebEngineView;

// Deletes every kind of browsing data the engine keeps. Cookies, the HTTP cache, visited links
// and the views' histories go at once, in the background; what the engine cannot delete while it
// runs (local and session storage, IndexedDB, service workers, web databases) is deleted before
// the profile opens at the next start.
class BrowsingDataCleaner : public QObject
{
    Q_OBJECT

public:
    BrowsingDataCleaner(QWebEngineProfile* profile, QList<QWebEngineView*> views,
                        QObject* parent = nullptr);

    // Starts the deletion and returns at once. Gives the reason when the rest could not be
    // scheduled for the next start, or an empty string.
    QString clearAll();

    // Deletes what an earlier clearing left for the next start. Call before the profile opens.
    static void deletePendingStorage(const QString& storagePath);

private:
    static QString pendingMarkerPath(const QString& storagePath);

    QWebEngineProfile* m_profile;
    QList<QWebEngineView*> m_views;
};

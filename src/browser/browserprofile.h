#pragma once

#include <QString>

class QObject;
class QWebEngineProfile;

// The one persistent engine profile the three views share, so a sign-in made in one view holds
// in the others. Each account has its own, named `storageName`, with its storage and cache in the
// account's data and cache folders.
class BrowserProfile
{
public:
    static QWebEngineProfile* create(const QString& storageName, const QString& storagePath,
                                     const QString& cachePath, QObject* parent);
};

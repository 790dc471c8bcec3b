#pragma once

#include <QString>

class QObject;
class QWebEngineProfile;

// The one persistent engine profile the three views share, so a sign-in made in one view holds
// in the others. Its storage and cache live in the per-user data and cache folders.
class BrowserProfile
{
public:
    static QWebEngineProfile* create(QObject* parent);
    static QString storagePath();
    static QString cachePath();
};

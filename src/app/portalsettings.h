#pragma once

#include <QStringList>
#include <QUrl>

// The portal addresses opened at start-up, read from ombrix.conf in the per-user config folder.
class PortalSettings
{
public:
    static constexpr int demoPortalPort = 8917;

    // The stand-in portal's standard loopback addresses.
    PortalSettings();
    PortalSettings(const QUrl& home, const QUrl& login);

    static QString filePath();
    // A missing file or key keeps the default; a value that is not an http(s) address is
    // rejected (left empty, so it is never navigated to) and described in problems().
    static PortalSettings load(const QString& path = filePath());

    QUrl portalHomeUrl() const { return m_portalHomeUrl; }
    QUrl portalLoginUrl() const { return m_portalLoginUrl; }
    QStringList problems() const { return m_problems; }

private:
    QUrl readUrl(const class QSettings& file, const QString& key, const QUrl& fallback);

    QUrl m_portalHomeUrl;
    QUrl m_portalLoginUrl;
    QStringList m_problems;
};

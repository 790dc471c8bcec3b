#pragma once

#include <QStringList>
#include <QUrl>

class QSettings;

// The portal addresses opened at start-up and how long continuous study may go without a click
// before the user is told, read from ombrix.conf in the per-user config folder.
class PortalSettings
{
public:
    static constexpr int demoPortalPort = 8917;
    static constexpr double defaultStuckNoticeMinutes = 10;
    static constexpr double maxStuckNoticeMinutes = 24 * 60;

    // The stand-in portal's standard loopback addresses.
    PortalSettings();
    PortalSettings(const QUrl& home, const QUrl& login);

    static QString filePath();
    // A missing file or key keeps the default; a value that is not an http(s) address is
    // rejected (left empty, so it is never navigated to) and described in problems(), and so is
    // a quiet time that is not a number of minutes above 0 and up to a day (it falls back to the
    // default).
    static PortalSettings load(const QString& path = filePath());

    QUrl portalHomeUrl() const { return m_portalHomeUrl; }
    QUrl portalLoginUrl() const { return m_portalLoginUrl; }
    double stuckNoticeMinutes() const { return m_stuckNoticeMinutes; }
    QStringList problems() const { return m_problems; }

private:
    QUrl readUrl(const QSettings& file, const QString& key, const QUrl& fallback);
    double readMinutes(const QSettings& file, const QString& key, double fallback);

    QUrl m_portalHomeUrl;
    QUrl m_portalLoginUrl;
    double m_stuckNoticeMinutes = defaultStuckNoticeMinutes;
    QStringList m_problems;
};

#pragma once

#include <QHash>
#include <QStringList>
#include <QUrl>
#include <optional>

class QSettings;

// The portal addresses opened at start-up and how long continuous study may go without a click
// before the user is told, kept in an account's ombrix.conf. There are no built-in addresses:
// until the user gives them, the window has no portal to open.
class PortalSettings
{
public:
    static constexpr double defaultStuckNoticeMinutes = 10;
    static constexpr double maxStuckNoticeMinutes = 24 * 60;
    static constexpr char homeUrlKey[] = "portalHomeUrl";
    static constexpr char loginUrlKey[] = "portalLoginUrl";
    static constexpr char stuckNoticeMinutesKey[] = "stuckNoticeMinutes";

    PortalSettings() = default;
    PortalSettings(const QUrl& home, const QUrl& login,
                   double stuckNoticeMinutes = defaultStuckNoticeMinutes);

    // A missing file or key keeps the default; a value that is not an http(s) address is
    // rejected (left empty, so it is never navigated to) and described in problems(), and so is
    // a quiet time that is not a number of minutes above 0 and up to a day (it falls back to the
    // default).
    static PortalSettings load(const QString& path);
    // An http or https address with a host; an empty one for anything else.
    static QUrl addressFrom(const QString& text);
    // Minutes above 0 and up to a day, written with a decimal point; nullopt for anything else.
    static std::optional<double> minutesFrom(const QString& text);

    // Writes the three values into the file at path, replacing it whole; its other keys and lines
    // stay as they are. The reason on failure, when the file is left as it was; else empty.
    QString save(const QString& path) const;

    QUrl portalHomeUrl() const { return m_portalHomeUrl; }
    QUrl portalLoginUrl() const { return m_portalLoginUrl; }
    double stuckNoticeMinutes() const { return m_stuckNoticeMinutes; }
    // Whether both addresses are known.
    bool hasPortal() const { return !m_portalHomeUrl.isEmpty() && !m_portalLoginUrl.isEmpty(); }
    QStringList problems() const { return m_problems; }
    // The text of a rejected value as the file has it, so that it can be shown for fixing;
    // nullopt when the key's value was not rejected.
    std::optional<QString> rejectedText(const QString& key) const;

private:
    QUrl readUrl(const QSettings& file, const QString& key, const QUrl& fallback);
    double readMinutes(const QSettings& file, const QString& key, double fallback);

    QUrl m_portalHomeUrl;
    QUrl m_portalLoginUrl;
    double m_stuckNoticeMinutes = defaultStuckNoticeMinutes;
    QStringList m_problems;
    QHash<QString, QString> m_rejectedTexts;
};

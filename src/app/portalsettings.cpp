#include "portalsettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace
{

QUrl demoUrl(const char* host, const char* path)
{
    return QUrl(QStringLiteral("http://%1:%2%3")
                    .arg(QLatin1String(host))
                    .arg(PortalSettings::demoPortalPort)
                    .arg(QLatin1String(path)));
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// An INI value with commas reads as a list; an address may hold commas.
QString valueText(const QSettings& file, const QString& key)
{
    return file.value(key).toStringList().join(QLatin1Char(',')).trimmed();
}

} // namespace

PortalSettings::PortalSettings()
    : PortalSettings(demoUrl("127.0.0.1", "/"), demoUrl("127.0.0.2", "/gxlogin.html"))
{
}

PortalSettings::PortalSettings(const QUrl& home, const QUrl& login)
    : m_portalHomeUrl(home), m_portalLoginUrl(login)
{
}

QString PortalSettings::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/ombrix.conf");
}

PortalSettings PortalSettings::load(const QString& path)
{
    const QSettings file(path, QSettings::IniFormat);
    PortalSettings settings;
    settings.m_portalHomeUrl =
        settings.readUrl(file, QStringLiteral("portalHomeUrl"), settings.m_portalHomeUrl);
    settings.m_portalLoginUrl =
        settings.readUrl(file, QStringLiteral("portalLoginUrl"), settings.m_portalLoginUrl);
    settings.m_stuckNoticeMinutes = settings.readMinutes(file, QStringLiteral("stuckNoticeMinutes"),
                                                         settings.m_stuckNoticeMinutes);
    return settings;
}

QUrl PortalSettings::readUrl(const QSettings& file, const QString& key, const QUrl& fallback)
{
    if (!file.contains(key))
        return fallback;
    const QString text = valueText(file, key);
    const QUrl url(text, QUrl::StrictMode);
    if (isWebAddress(url))
        return url;
    m_problems << QStringLiteral("设置 %1 的值“%2”无效：应为以 http:// 或 https:// 开头的网址。")
                      .arg(key, text);
    return {};
}

double PortalSettings::readMinutes(const QSettings& file, const QString& key, double fallback)
{
    if (!file.contains(key))
        return fallback;
    const QString text = valueText(file, key);
    bool isNumber = false;
    const double minutes = text.toDouble(&isNumber);
    if (isNumber && minutes > 0 && minutes <= maxStuckNoticeMinutes)
        return minutes;
    m_problems << QStringLiteral(
                      "设置 %1 的值“%2”无效：应为大于 0、不超过 %3 的分钟数，已改用 %4。")
                      .arg(key, text)
                      .arg(maxStuckNoticeMinutes)
                      .arg(fallback);
    return fallback;
}

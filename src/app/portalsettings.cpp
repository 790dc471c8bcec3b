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
    return settings;
}

QUrl PortalSettings::readUrl(const QSettings& file, const QString& key, const QUrl& fallback)
{
    if (!file.contains(key))
        return fallback;
    // An INI value with commas reads as a list; an address may hold commas.
    const QString text = file.value(key).toStringList().join(QLatin1Char(',')).trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (isWebAddress(url))
        return url;
    m_problems << QStringLiteral("设置 %1 的值“%2”无效：应为以 http:// 或 https:// 开头的网址。")
                      .arg(key, text);
    return {};
}

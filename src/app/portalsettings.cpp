/*
 * Reads the two portal addresses and the quiet time from an INI file, checks them and writes them
 * back. load() starts from the defaults and passes each key through readUrl or readMinutes, which
 * share their checks with the public addressFrom and minutesFrom. A value that fails is noted
 * twice, as raw text by key and as a sentence for the user.
 */
#include "portalsettings.h"

#include "inifile.h"

#include <QSettings>

namespace
{

// An INI value with commas reads as a list; an address may hold commas.
QString valueText(const QSettings& file, const QString& key)
{
    return file.value(key).toStringList().join(QLatin1Char(',')).trimmed();
}

} // namespace

PortalSettings::PortalSettings(const QUrl& home, const QUrl& login, double stuckNoticeMinutes)
    : m_portalHomeUrl(home), m_portalLoginUrl(login), m_stuckNoticeMinutes(stuckNoticeMinutes)
{
}

PortalSettings PortalSettings::load(const QString& path)
{
    const QSettings file(path, QSettings::IniFormat);
    PortalSettings settings;
    settings.m_portalHomeUrl =
        settings.readUrl(file, QLatin1String(homeUrlKey), settings.m_portalHomeUrl);
    settings.m_portalLoginUrl =
        settings.readUrl(file, QLatin1String(loginUrlKey), settings.m_portalLoginUrl);
    settings.m_stuckNoticeMinutes = settings.readMinutes(file, QLatin1String(stuckNoticeMinutesKey),
                                                         settings.m_stuckNoticeMinutes);
    return settings;
}

QUrl PortalSettings::addressFrom(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const bool isWebAddress =
        url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    return isWebAddress ? url : QUrl();
}

std::optional<double> PortalSettings::minutesFrom(const QString& text)
{
    bool isNumber = false;
    const double minutes = text.toDouble(&isNumber);
    // "0.5" and "1440" pass, "0" and "1441" do not; a "nan" that parses fails the comparison with
    // 0.
    if (isNumber && minutes > 0 && minutes <= maxStuckNoticeMinutes)
        return minutes;
    return std::nullopt;
}

QString PortalSettings::save(const QString& path) const
{
    return IniFile::setTopLevelValues(
        path, {{homeUrlKey, IniFile::quoted(m_portalHomeUrl.toString(QUrl::FullyEncoded))},
               {loginUrlKey, IniFile::quoted(m_portalLoginUrl.toString(QUrl::FullyEncoded))},
               {stuckNoticeMinutesKey, QString::number(m_stuckNoticeMinutes).toLatin1()}});
}

std::optional<QString> PortalSettings::rejectedText(const QString& key) const
{
    const auto rejected = m_rejectedTexts.constFind(key);
    if (rejected == m_rejectedTexts.cend())
        return std::nullopt;
    return *rejected;
}

QUrl PortalSettings::readUrl(const QSettings& file, const QString& key, const QUrl& fallback)
{
    // The fallback serves a missing key only: a key that is present but empty or wrong gives an
    // empty address, and hasPortal() is then false.
    if (!file.contains(key))
        return fallback;
    const QString text = valueText(file, key);
    const QUrl url = addressFrom(text);
    if (!url.isEmpty())
        return url;
    m_rejectedTexts.insert(key, text);
    m_problems << QStringLiteral("设置 %1 的值“%2”无效：应为以 http:// 或 https:// 开头的网址。")
                      .arg(key, text);
    return {};
}

double PortalSettings::readMinutes(const QSettings& file, const QString& key, double fallback)
{
    if (!file.contains(key))
        return fallback;
    const QString text = valueText(file, key);
    if (const std::optional<double> minutes = minutesFrom(text))
        return *minutes;
    m_rejectedTexts.insert(key, text);
    m_problems << QStringLiteral(
                      "设置 %1 的值“%2”无效：应为大于 0、不超过 %3 的分钟数，已改用 %4。")
                      .arg(key, text)
                      .arg(maxStuckNoticeMinutes)
                      .arg(fallback);
    return fallback;
}

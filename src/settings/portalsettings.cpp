#include "portalsettings.h"

#include "browser/webaddress.h"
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
    const auto address = [](const QString& text) -> std::optional<QUrl> {
        const QUrl url = WebAddress::fromText(text);
        return url.isEmpty() ? std::nullopt : std::optional(url);
    };
    const QString addressExpected = QStringLiteral("应为以 http:// 或 https:// 开头的网址。");
    settings.m_portalHomeUrl =
        settings.read(file, homeUrlKey, settings.m_portalHomeUrl, address, addressExpected);
    settings.m_portalLoginUrl =
        settings.read(file, loginUrlKey, settings.m_portalLoginUrl, address, addressExpected);
    settings.m_stuckNoticeMinutes =
        settings.read(file, stuckNoticeMinutesKey, settings.m_stuckNoticeMinutes, minutesFrom,
                      QStringLiteral("应为大于 0、不超过 %1 的分钟数，已改用 %2。")
                          .arg(maxStuckNoticeMinutes)
                          .arg(settings.m_stuckNoticeMinutes));
    settings.m_resumeLastLesson =
        settings.read(file, resumeLastLessonKey, settings.m_resumeLastLesson, switchFrom,
                      QStringLiteral("应为 true 或 false，已改用 false。"));
    settings.m_signInAgainLimit =
        settings.read(file, signInAgainLimitKey, settings.m_signInAgainLimit, signInLimitFrom,
                      QStringLiteral("应为 0 到 %1 的整数，已改用 %2。")
                          .arg(maxSignInAgainLimit)
                          .arg(settings.m_signInAgainLimit));
    settings.m_needsVerificationCode =
        settings.read(file, needsVerificationCodeKey, settings.m_needsVerificationCode, switchFrom,
                      QStringLiteral("应为 true 或 false，已改用 false。"));
    settings.m_noticeUrl = settings.read(
        file, noticeUrlKey, settings.m_noticeUrl, noticeUrlFrom,
        QStringLiteral("应为以 http:// 或 https:// 开头的网址或留空；通知暂不发往手机。"),
        Quoting::Private);
    return settings;
}

std::optional<double> PortalSettings::minutesFrom(const QString& text)
{
    bool isNumber = false;
    const double minutes = text.toDouble(&isNumber);
    if (isNumber && minutes > 0 && minutes <= maxStuckNoticeMinutes)
        return minutes;
    return std::nullopt;
}

std::optional<bool> PortalSettings::switchFrom(const QString& text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<int> PortalSettings::signInLimitFrom(const QString& text)
{
    bool isNumber = false;
    const int limit = text.toInt(&isNumber);
    if (isNumber && limit >= 0 && limit <= maxSignInAgainLimit)
        return limit;
    return std::nullopt;
}

std::optional<QUrl> PortalSettings::noticeUrlFrom(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QUrl();
    // Tolerant: push services take the notice in the address, where {title} and {text} stand.
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    return WebAddress::isWebAddress(url) ? std::optional(url) : std::nullopt;
}

QString PortalSettings::save(const QString& path) const
{
    return IniFile::setTopLevelValues(
        path,
        {{homeUrlKey, IniFile::quoted(m_portalHomeUrl.toString(QUrl::FullyEncoded))},
         {loginUrlKey, IniFile::quoted(m_portalLoginUrl.toString(QUrl::FullyEncoded))},
         {stuckNoticeMinutesKey, QString::number(m_stuckNoticeMinutes).toLatin1()},
         {resumeLastLessonKey, m_resumeLastLesson ? "true" : "false"},
         {signInAgainLimitKey, QByteArray::number(m_signInAgainLimit)},
         {needsVerificationCodeKey, m_needsVerificationCode ? "true" : "false"},
         {noticeUrlKey, IniFile::quoted(m_noticeUrl.toString(QUrl::FullyEncoded))}},
        m_noticeUrl.isEmpty() ? IniFile::Access::Kept : IniFile::Access::Private);
}

std::optional<QString> PortalSettings::rejectedText(const QString& key) const
{
    const auto rejected = m_rejectedTexts.constFind(key);
    if (rejected == m_rejectedTexts.cend())
        return std::nullopt;
    return *rejected;
}

template <typename Value, typename Parse>
Value PortalSettings::read(const QSettings& file, const char* key, Value fallback, Parse parse,
                           const QString& expected, Quoting quoting)
{
    const QString name = QLatin1String(key);
    if (!file.contains(name))
        return fallback;
    const QString text = valueText(file, name);
    if (const std::optional<Value> value = parse(text))
        return *value;
    m_rejectedTexts.insert(name, text);
    if (quoting == Quoting::Quoted)
        m_problems << QStringLiteral("设置 %1 的值“%2”无效：%3").arg(name, text, expected);
    else
        m_problems << QStringLiteral("设置 %1 的值无效：%2").arg(name, expected);
    return fallback;
}

#include "portalsettings.h"

#include "inifile.h"
#include "settingstable.h"

#include <QFile>
#include <QSettings>
#include <algorithm>
#include <utility>

namespace
{

// The file as QSettings reads it, and as it stands for the texts QSettings reads as values of
// its own.
struct SettingsFile {
    explicit SettingsFile(const QString& path) : settings(path, QSettings::IniFormat)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
    }
    QSettings settings;
    QByteArray content;
};

// An INI value with commas reads as a list; an address may hold commas. A text that QSettings
// takes for one of its own values (@ByteArray(…), @Variant(…), @Invalid()) is the user's text all
// the same, as an earlier version wrote it or a hand typed it: ombrix never writes those.
QString valueText(const SettingsFile& file, const QString& key)
{
    const QVariant value = file.settings.value(key);
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QStringList)
        return IniFile::topLevelText(file.content, key.toLatin1()).value_or(QString()).trimmed();
    return value.toStringList().join(QLatin1Char(',')).trimmed();
}

using PlanDoneAction = PortalSettings::PlanDoneAction;

const std::pair<PlanDoneAction, const char*> planDoneNames[] = {
    {PlanDoneAction::Nothing, SettingsTable::planDoneNothing},
    {PlanDoneAction::Suspend, SettingsTable::planDoneSuspend},
    {PlanDoneAction::PowerOff, SettingsTable::planDonePowerOff}};

bool holdsPrivateText(const SettingsFile& file)
{
    const QList<SettingKey>& keys = SettingsTable::keys();
    return std::any_of(keys.cbegin(), keys.cend(), [&](const SettingKey& key) {
        return key.isPrivate && !valueText(file, QLatin1String(key.name)).isEmpty();
    });
}

} // namespace

PortalSettings::PortalSettings()
{
    for (const SettingKey& key : SettingsTable::keys())
        m_values.insert(QLatin1String(key.name), key.fallback);
}

// Both addresses are stored as given, without the check that load() makes.
PortalSettings::PortalSettings(const QUrl& home, const QUrl& login) : PortalSettings()
{
    setValue(SettingsTable::portalHomeUrl, home);
    setValue(SettingsTable::portalLoginUrl, login);
}

PortalSettings::PortalSettings(const QUrl& home, const QUrl& login, double stuckNoticeMinutes)
    : PortalSettings(home, login)
{
    setValue(SettingsTable::stuckNoticeMinutes, stuckNoticeMinutes);
}

// A rejected text is kept and told in problems(), and the key keeps its default.
PortalSettings PortalSettings::load(const QString& path)
{
    const SettingsFile file(path);
    PortalSettings settings;
    for (const SettingKey& key : SettingsTable::keys()) {
        const QString name = QLatin1String(key.name);
        if (!file.settings.contains(name))
            continue;
        const QString text = valueText(file, name);
        if (const std::optional<QVariant> value = key.valueFrom(text)) {
            settings.setValue(name, *value);
        } else {
            settings.m_rejectedTexts.insert(name, text);
            settings.m_problems << key.fileProblemWith(text);
        }
    }
    // A file written by hand has whatever permissions its editor gave it.
    if (holdsPrivateText(file)) {
        if (const QString error = IniFile::makePrivate(path); !error.isEmpty())
            settings.m_problems << QStringLiteral("设置文件未能设为仅本人可读：%1").arg(error);
    }
    return settings;
}

QString PortalSettings::save(const QString& path) const
{
    QList<IniFile::Value> values;
    bool holdsPrivateValue = false;
    for (const SettingKey& key : SettingsTable::keys()) {
        const QVariant inUse = value(QLatin1String(key.name));
        // Keys still at their default are written too, so a saved file names every key of the
        // table.
        values.append({key.name, key.fileTextOf(inUse)});
        holdsPrivateValue = holdsPrivateValue || (key.isPrivate && !key.textOf(inUse).isEmpty());
    }
    // Access::Kept does not loosen a file: one made private earlier stays so after its private
    // value is cleared.
    return IniFile::setTopLevelValues(
        path, values, holdsPrivateValue ? IniFile::Access::Private : IniFile::Access::Kept);
}

QVariant PortalSettings::value(const QString& key) const
{
    // Checked in debug builds only; in a release build an unknown key gives an invalid QVariant,
    // which the typed getters would turn into an empty address, 0 or false.
    Q_ASSERT_X(m_values.contains(key), "PortalSettings::value", "not a key of ombrix.conf");
    return m_values.value(key);
}

// Leaves problems() and rejectedText() alone: they go on telling what load() found, even after the
// key has a new value.
void PortalSettings::setValue(const QString& key, const QVariant& value)
{
    Q_ASSERT_X(m_values.contains(key), "PortalSettings::setValue", "not a key of ombrix.conf");
    m_values.insert(key, value);
}

QUrl PortalSettings::portalHomeUrl() const
{
    return value(SettingsTable::portalHomeUrl).toUrl();
}

QUrl PortalSettings::portalLoginUrl() const
{
    return value(SettingsTable::portalLoginUrl).toUrl();
}

double PortalSettings::stuckNoticeMinutes() const
{
    return value(SettingsTable::stuckNoticeMinutes).toDouble();
}

bool PortalSettings::resumeLastLesson() const
{
    return value(SettingsTable::resumeLastLesson).toBool();
}

int PortalSettings::signInAgainLimit() const
{
    return value(SettingsTable::signInAgainLimit).toInt();
}

bool PortalSettings::needsVerificationCode() const
{
    return value(SettingsTable::needsVerificationCode).toBool();
}

QUrl PortalSettings::noticeUrl() const
{
    return value(SettingsTable::noticeUrl).toUrl();
}

bool PortalSettings::keepAwake() const
{
    return value(SettingsTable::keepAwake).toBool();
}

PortalSettings::PlanDoneAction PortalSettings::whenPlanDone() const
{
    const QString name = value(SettingsTable::whenPlanDone).toString();
    for (const auto& [action, actionName] : planDoneNames) {
        if (name == QLatin1String(actionName))
            return action;
    }
    return PlanDoneAction::Nothing;
}

void PortalSettings::setWhenPlanDone(PlanDoneAction action)
{
    for (const auto& [each, name] : planDoneNames) {
        if (each == action)
            setValue(SettingsTable::whenPlanDone, QString::fromLatin1(name));
    }
}

bool PortalSettings::advancesAfterMedia() const
{
    return value(SettingsTable::advanceWhen).toString() ==
           QLatin1String(SettingsTable::advanceWhenMediaEnded);
}

// An empty string and nullopt differ: the first means that the file had the key with an empty text
// that was refused.
std::optional<QString> PortalSettings::rejectedText(const QString& key) const
{
    const auto rejected = m_rejectedTexts.constFind(key);
    if (rejected == m_rejectedTexts.cend())
        return std::nullopt;
    return *rejected;
}

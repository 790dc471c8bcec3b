#include "portaldescription.h"

#include "browser/webaddress.h"
#include "portalsettings.h"
#include "settingkey.h"
#include "settingstable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace
{

// A field's text as a message shows it: a text that would fill the screen is cut short.
QString shownText(const QString& text)
{
    constexpr int longest = 80;
    if (text.isEmpty())
        return QStringLiteral("（空）");
    return text.size() > longest ? text.left(longest) + QStringLiteral("…") : text;
}

// An address is shown whole, as the cut of a long one can hide its host behind what comes
// before it, and its host in ASCII too when it shows another script, which can look like
// another host.
QString shownAddress(const QString& text)
{
    if (text.isEmpty())
        return shownText(text);
    const QString asciiHost = QUrl(text.trimmed()).host(QUrl::FullyEncoded);
    if (asciiHost.isEmpty() || text.contains(asciiHost))
        return text;
    return QStringLiteral("%1（主机名的 ASCII 形式：%2）").arg(text, asciiHost);
}

QString shownValue(const SettingKey& key, const QString& text)
{
    return key.type == SettingKey::Type::Address ? shownAddress(text) : shownText(text);
}

// What moving an address to another site means, for the user to weigh before agreeing; empty
// when the site stays, or there was none before.
QString siteChangeWarning(const SettingKey& key, const QString& oldText, const QUrl& address)
{
    const QUrl old = WebAddress::fromText(oldText);
    if (key.type != SettingKey::Type::Address || old.isEmpty() ||
        WebAddress::isSameOrigin(old, address))
        return {};
    const QString moved = QStringLiteral("注意：%1将改到另一个网站：%2（原为 %3）。")
                              .arg(key.name == QLatin1String(SettingsTable::portalLoginUrl)
                                       ? QStringLiteral("登录页面地址")
                                       : QStringLiteral("门户首页地址"),
                                   WebAddress::originOf(address), WebAddress::originOf(old));
    if (key.name != QLatin1String(SettingsTable::portalLoginUrl))
        return moved;
    return moved + QStringLiteral("记住的密码不会发往那里，直到您在那里登录"
                                  "（在登录框中输入密码后按“登录”）。");
}

// Shared by read() and write(), so that both use the same member names.
const QString formatKey = QStringLiteral("format");
const QString versionKey = QStringLiteral("version");
const QString settingsKey = QStringLiteral("settings");

// Looks only among the keys that describe a portal: another key of the settings table gives
// nullptr, as an unknown name does.
const SettingKey* describingKey(const QString& name)
{
    const QList<const SettingKey*> keys = PortalDescription::keys();
    const auto found = std::find_if(keys.cbegin(), keys.cend(), [&](const SettingKey* key) {
        return name == QLatin1String(key->name);
    });
    return found == keys.cend() ? nullptr : *found;
}

// A frame reads best as a number; everything else as the text ombrix.conf holds.
QJsonValue jsonOf(const SettingKey& key, const QVariant& value)
{
    if (key.type == SettingKey::Type::WholeNumber)
        return value.toInt();
    return key.textOf(value);
}

// Brings a JSON value to the text form that SettingKey::valueFrom() takes, so the number 1 and the
// string "1" are checked alike. A boolean, null, array or object has no such form and gives
// nullopt.
std::optional<QString> textOf(const QJsonValue& json)
{
    if (json.isString())
        return json.toString();
    if (json.isDouble())
        return QString::number(json.toDouble());
    return std::nullopt;
}

// The whole file, unless it is larger than any description: that is read no further.
std::optional<QByteArray> readAtMost(QFile& file, qint64 most)
{
    // Asking for one byte more than allowed tells a file at the limit from a larger one: 65536
    // bytes pass, while 65537 are refused without reading the rest.
    QByteArray bytes = file.read(most + 1);
    if (bytes.size() > most)
        return std::nullopt;
    return bytes;
}

} // namespace

// The pointers lead into the list that SettingsTable::keys() gives, so they hold only while that
// list stays in place unchanged.
QList<const SettingKey*> PortalDescription::keys()
{
    QList<const SettingKey*> describing;
    for (const SettingKey& key : SettingsTable::keys()) {
        if (key.describesPortal)
            describing.append(&key);
    }
    return describing;
}

PortalDescription PortalDescription::read(const QString& path)
{
    PortalDescription description;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        description.m_problems << QStringLiteral("文件无法读取：%1。").arg(file.errorString());
        return description;
    }
    const std::optional<QByteArray> bytes = readAtMost(file, mostBytes);
    if (!bytes) {
        description.m_problems
            << QStringLiteral("文件大于 %1 KB，不是门户描述。").arg(mostBytes / 1024);
        return description;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // The parser counts bytes from 0, the message from 1.
        description.m_problems << QStringLiteral("不是 JSON 文件（第 %1 个字节处：%2）。")
                                      .arg(error.offset + 1)
                                      .arg(error.errorString());
        return description;
    }
    // A document whose root is an array gives an empty object here, so it is refused by the format
    // check below.
    const QJsonObject root = document.object();
    if (root.value(formatKey).toString() != QLatin1String(formatName)) {
        description.m_problems << QStringLiteral("不是门户描述：格式名（%1）应为 %2。")
                                      .arg(formatKey, QLatin1String(formatName));
        return description;
    }
    const QJsonValue version = root.value(versionKey);
    // Compared as a double so that a version such as 1.5 is refused rather than cut to 1; the
    // string "1" is refused as well.
    if (!version.isDouble() || version.toDouble() != formatVersion) {
        description.m_problems
            << QStringLiteral("门户描述的版本（%1）应为 %2。").arg(versionKey).arg(formatVersion);
        return description;
    }
    if (!root.value(settingsKey).isObject()) {
        description.m_problems << QStringLiteral("门户描述缺少设置（%1）。").arg(settingsKey);
        return description;
    }
    description.readSettings(root.value(settingsKey).toObject());
    // The valid values read before or after a wrong one go too, so a refused description never
    // applies in part.
    if (!description.m_problems.isEmpty())
        description.m_values.clear();
    return description;
}

// Every wrong value is told, so that one look at the file fixes them all; the file shows it, and
// a message need not repeat what may be a whole page of text.
void PortalDescription::readSettings(const QJsonObject& settings)
{
    for (auto entry = settings.constBegin(); entry != settings.constEnd(); ++entry) {
        const SettingKey* key = describingKey(entry.key());
        if (!key) {
            m_problems << QStringLiteral("门户描述中不应有设置 %1。").arg(entry.key());
            continue;
        }
        const std::optional<QString> text = textOf(entry.value());
        // Without a text there is nothing to check, and value stays empty too; the branches below
        // therefore test text first, to tell a wrong JSON type from a wrong value.
        const std::optional<QVariant> value = text ? key->valueFrom(*text) : std::nullopt;
        if (!text)
            m_problems << QStringLiteral("设置 %1 的值应为文字或数字。").arg(entry.key());
        else if (!value)
            m_problems
                << QStringLiteral("设置 %1 的值无效：%2").arg(entry.key(), key->problemWith(*text));
        else
            m_values.insert(entry.key(), *value);
    }
}

QString PortalDescription::write(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(toJson());
    if (!file.commit())
        return file.errorString();
    return {};
}

QByteArray PortalDescription::toJson() const
{
    QJsonObject settings;
    for (const SettingKey* key : keys()) {
        const QString name = QLatin1String(key->name);
        if (m_values.contains(name))
            settings.insert(name, jsonOf(*key, m_values.value(name)));
    }
    const QJsonObject root = {{formatKey, QLatin1String(formatName)},
                              {versionKey, formatVersion},
                              {settingsKey, settings}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QList<std::pair<QString, QVariant>> PortalDescription::values() const
{
    QList<std::pair<QString, QVariant>> held;
    // Goes by the table because a QHash has no order of its own.
    for (const SettingKey* key : keys()) {
        const QString name = QLatin1String(key->name);
        if (m_values.contains(name))
            held.append({name, m_values.value(name)});
    }
    return held;
}

void PortalDescription::setValue(const QString& key, const QVariant& value)
{
    // Checked in debug builds only. In a release build a foreign key would be stored, yet write()
    // and values() would pass over it.
    Q_ASSERT_X(describingKey(key), "PortalDescription::setValue", "not a key of a description");
    m_values.insert(key, value);
}

PortalDescription::Typed PortalDescription::fromTexts(const Texts& texts)
{
    Typed typed;
    for (const SettingKey* key : keys()) {
        const QString name = QLatin1String(key->name);
        const std::optional<QVariant> value = key->valueFrom(texts(name));
        if (!value)
            return {PortalDescription(), name};
        typed.description.setValue(name, *value);
    }
    return typed;
}

PortalDescription::Texts PortalDescription::textsOf(const PortalSettings& settings)
{
    return [settings](const QString& name) {
        const SettingKey* key = describingKey(name);
        return key ? key->textOf(settings.value(name)) : QString();
    };
}

PortalSettings PortalDescription::appliedTo(PortalSettings settings) const
{
    for (const auto& [name, value] : values())
        settings.setValue(name, value);
    return settings;
}

QList<PortalDescription::Change> PortalDescription::changesTo(const Texts& texts) const
{
    QList<Change> changes;
    for (const auto& [name, value] : values()) {
        const SettingKey& key = *describingKey(name);
        const QString typed = texts(name);
        if (key.valueFrom(typed) == value)
            continue;
        const QString text = key.textOf(value);
        changes.append(
            {name, text,
             QStringLiteral("%1：%2 → %3").arg(name, shownValue(key, typed), shownValue(key, text)),
             siteChangeWarning(key, typed, value.toUrl())});
    }
    return changes;
}

QString PortalDescription::preview(const QList<Change>& changes)
{
    QStringList lines;
    QStringList warnings;
    for (const Change& change : changes) {
        lines << change.line;
        if (!change.warning.isEmpty())
            warnings << change.warning;
    }
    if (!warnings.isEmpty())
        lines << QString() << warnings;
    return lines.join(QLatin1Char('\n'));
}

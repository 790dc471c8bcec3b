/*
 * Turns a portal description into JSON and back, with the settings table deciding which keys
 * belong and what each may hold. read() goes from size to JSON syntax, format name, version and
 * settings object, stopping at the first failure, and then hands the entries to readSettings(),
 * which gathers every problem among them. One problem is enough to drop all values, so a caller
 * gets the whole description or none. write() and values() walk keys(), which sets what they give
 * out.
 */
#include "portaldescription.h"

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
    QJsonObject settings;
    // A key without a value is left out of the file, and reading accepts that: no key is required.
    for (const SettingKey* key : keys()) {
        const QString name = QLatin1String(key->name);
        if (m_values.contains(name))
            settings.insert(name, jsonOf(*key, m_values.value(name)));
    }
    const QJsonObject root = {{formatKey, QLatin1String(formatName)},
                              {versionKey, formatVersion},
                              {settingsKey, settings}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // Reports a failed write as well as a failed rename; until it succeeds, the file at path is
    // untouched.
    if (!file.commit())
        return file.errorString();
    return {};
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

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

class PortalSettings;
class QJsonObject;
struct SettingKey;

// What colleagues on one portal share: its two addresses and the texts and places by which the
// program finds its way in its pages, as a small JSON file. It holds the keys of the settings
// table that describe the portal and nothing of the user's own (no notice address, no entry):
//
//     {"format": "ombrix-portal-description", "version": 1,
//      "settings": {"portalHomeUrl": "https://…", "nextChapterText": "…", "lessonFrame": 1}}
//
// A value is its text as ombrix.conf holds it; a number may stand for its text.
class PortalDescription
{
public:
    static constexpr char formatName[] = "ombrix-portal-description";
    static constexpr int formatVersion = 1;
    // No description comes near this: a larger file is something else.
    static constexpr qint64 mostBytes = 64 * 1024;

    // The keys a description holds, in the table's order.
    static QList<const SettingKey*> keys();

    // Reads the file at path, each value checked by the settings table. A damaged file is
    // refused whole: the description is then empty, and problem() says why.
    static PortalDescription read(const QString& path);

    // Writes the description into the file at path, replacing it whole. The reason on failure,
    // else empty.
    QString write(const QString& path) const;
    // The file's text.
    QByteArray toJson() const;

    // The values it holds, by key name in the table's order; one read holds those its file gave.
    QList<std::pair<QString, QVariant>> values() const;
    // key must be one of keys().
    void setValue(const QString& key, const QVariant& value);
    // Why the file was refused, one reason a line; empty when it was read.
    QString problem() const { return m_problems.join(QLatin1Char('\n')); }

    // The text of each key's value as the user typed it, by key name.
    using Texts = std::function<QString(const QString& key)>;
    // A description holds values that are right: the first key, in the keys' order, whose text
    // is no value for it names what to mend, and the description is then empty.
    struct Typed;
    static Typed fromTexts(const Texts& texts);
    // The texts of the settings' values, as ombrix.conf holds them.
    static Texts textsOf(const PortalSettings& settings);
    // The settings with this description's values.
    PortalSettings appliedTo(PortalSettings settings) const;

    // A value of this description that differs from the one typed: the key, its value as text,
    // the line that shows the change, and what moving to another site means, if it does.
    struct Change {
        QString key;
        QString text;
        QString line;
        QString warning;
    };
    // In the keys' order; none when the description says what the texts say.
    QList<Change> changesTo(const Texts& texts) const;
    // The changes for the user to weigh: a line each, then the warnings.
    static QString preview(const QList<Change>& changes);

private:
    void readSettings(const QJsonObject& settings);

    QHash<QString, QVariant> m_values;
    QStringList m_problems;
};

struct PortalDescription::Typed {
    PortalDescription description;
    QString wrongKey;
};

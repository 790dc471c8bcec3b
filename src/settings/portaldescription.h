#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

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

    // The values it holds, by key name in the table's order; one read holds those its file gave.
    QList<std::pair<QString, QVariant>> values() const;
    // key must be one of keys().
    void setValue(const QString& key, const QVariant& value);
    // Why the file was refused, one reason a line; empty when it was read.
    QString problem() const { return m_problems.join(QLatin1Char('\n')); }

private:
    void readSettings(const QJsonObject& settings);

    QHash<QString, QVariant> m_values;
    QStringList m_problems;
};

/*
 * Turns the text of a query string, a posted form or a Cookie header into a map from name to
 * value; a name given twice keeps its last value, since each insert replaces the one before.
 */
#include "httpfields.h"

#include <QByteArray>
#include <QList>

namespace demo
{

namespace
{

QString decodeFormPart(QByteArray part)
{
    // Plus signs must become spaces before the escapes are decoded: in the other order "%2B" would
    // turn into a plus and then into a space.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
}

} // namespace

QMap<QString, QString> parseUrlEncoded(const std::string& text)
{
    QMap<QString, QString> fields;
    const QList<QByteArray> pairs = QByteArray::fromStdString(text).split('&');
    for (const QByteArray& pair : pairs) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            fields.insert(decodeFormPart(pair), QString());
        else
            fields.insert(decodeFormPart(pair.left(equals)), decodeFormPart(pair.mid(equals + 1)));
    }
    return fields;
}

QMap<QString, QString> parseCookies(const std::string& header)
{
    QMap<QString, QString> cookies;
    const QList<QByteArray> pairs = QByteArray::fromStdString(header).split(';');
    for (const QByteArray& pair : pairs) {
        const qsizetype equals = pair.indexOf('=');
        // Skips a pair that has no equals sign or no name before it.
        if (equals > 0)
            cookies.insert(QString::fromUtf8(pair.left(equals).trimmed()),
                           QString::fromUtf8(pair.mid(equals + 1).trimmed()));
    }
    return cookies;
}

} // namespace demo

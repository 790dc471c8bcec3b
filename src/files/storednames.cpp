/*
 * Derives stored names from enumeration keys, and reads a name back by deriving each key's name
 * again and comparing.
 */
#include "storednames.h"

namespace
{

QString storedFormOf(const char* key)
{
    QString name;
    for (const QChar letter : QLatin1String(key)) {
        // The first letter gets no hyphen: OpenSettings becomes open-settings. Each capital starts
        // a word, so AB becomes a-b.
        if (letter.isUpper() && !name.isEmpty())
            name += u'-';
        name += letter.toLower();
    }
    return name;
}

} // namespace

namespace StoredNames
{

QString nameOf(const QMetaEnum& enumeration, int value)
{
    const char* key = enumeration.valueToKey(value);
    return key ? storedFormOf(key) : QString();
}

std::optional<int> valueNamed(const QMetaEnum& enumeration, const QString& name)
{
    for (int index = 0; index < enumeration.keyCount(); ++index) {
        if (storedFormOf(enumeration.key(index)) == name)
            return enumeration.value(index);
    }
    return std::nullopt;
}

} // namespace StoredNames

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Changes values in an INI file that QSettings reads, as a text editor would: every other line,
// comment and key stays exactly as it was.
namespace IniFile
{

struct Value {
    QByteArray key;
    QByteArray text; // as it stands after '=': see quoted()
};

// Sets each key of the top level (before any section, or in [General]) to its text: a line that
// has the key gets the new text, and a key the file lacks is added at the end of the top level.
QByteArray withTopLevelValues(const QByteArray& content, const QList<Value>& values);

enum class Access {
    Kept,    // a file keeps its permissions; a new one gets the usual ones
    Private, // the file is made 0600: it holds something of the user's alone
};

// Does the same to the file at path, replacing it whole through a temporary file renamed into
// place; a missing file is made. The reason on failure, when the file is left as it was; else
// empty.
QString setTopLevelValues(const QString& path, const QList<Value>& values,
                          Access access = Access::Kept);

// Makes the file at path readable and writable by its owner alone, as it stands: what
// Access::Private gives a file that is saved. The reason on failure, else empty.
QString makePrivate(const QString& path);

// The text for a value that QSettings reads back as this one string, commas, semicolons and a
// leading '@' included.
QByteArray quoted(const QString& value);

// The text that the top level's last line for `key` holds, read as quoted() writes it: without
// its quotes, with its escaped quotes and backslashes and a doubled leading '@' as one; nullopt
// when no line sets the key.
std::optional<QString> topLevelText(const QByteArray& content, const QByteArray& key);

} // namespace IniFile

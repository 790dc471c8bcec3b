#include "inifile.h"

#include "files/privatefile.h"
#include "files/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace
{

// The ending for added lines: one "\r\n" anywhere chooses it for all of them, and an empty file
// gets "\n".
QByteArray lineEnding(const QByteArray& content)
{
    return content.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// The key a line sets, or an empty one for a section, a comment or a blank line.
QByteArray keyOf(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf('=');
    // An '=' that is absent (-1) or comes first (0) leaves no key to name.
    if (equals <= 0 || trimmed.startsWith(';') || trimmed.startsWith('#'))
        return {};
    return trimmed.left(equals).trimmed();
}

bool isSection(const QByteArray& line)
{
    return line.trimmed().startsWith('[');
}

bool isTopLevelSection(const QByteArray& line)
{
    return line.trimmed() == "[General]";
}

// The file's lines, each with its own line ending.
QList<QByteArray> linesOf(const QByteArray& content)
{
    QList<QByteArray> lines;
    for (qsizetype start = 0; start < content.size();) {
        const qsizetype newline = content.indexOf('\n', start);
        // The end lies just past the newline, so start moves forward on each pass; a last line
        // without a newline runs to the end of the content.
        const qsizetype end = newline < 0 ? content.size() : newline + 1;
        lines << content.mid(start, end - start);
        start = end;
    }
    return lines;
}

QByteArray ending(const QByteArray& line)
{
    if (line.endsWith("\r\n"))
        return QByteArrayLiteral("\r\n");
    return line.endsWith('\n') ? QByteArrayLiteral("\n") : QByteArray();
}

// What a line sets its key to: the text after its first '=', blanks and line ending around it
// dropped.
QByteArray valueOf(const QByteArray& line)
{
    return line.mid(line.indexOf('=') + 1).trimmed();
}

QByteArray unquoted(const QByteArray& text)
{
    if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"'))
        return text;
    QByteArray unescaped;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        if (text[i] == '\\' && i + 1 < text.size() - 1)
            ++i;
        unescaped += text[i];
    }
    return unescaped;
}

// A missing file gives empty content, so saving can create it; nullopt is kept for a real failure,
// with the reason in error.
std::optional<QByteArray> readExisting(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return content;
}

} // namespace

namespace IniFile
{

QByteArray withTopLevelValues(const QByteArray& content, const QList<Value>& values)
{
    QList<QByteArray> lines = linesOf(content);
    QList<Value> missing = values;
    // Lines before the first section header count as top level, just like those under [General].
    bool inTopLevel = true;
    qsizetype topLevelEnd = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isSection(lines[i])) {
            inTopLevel = isTopLevelSection(lines[i]);
            // The first other section marks where missing keys go. Appending them at the end of
            // the file instead would put them inside the last section.
            if (!inTopLevel && topLevelEnd < 0)
                topLevelEnd = i;
            continue;
        }
        const QByteArray key = keyOf(lines[i]);
        const auto value = std::find_if(values.cbegin(), values.cend(),
                                        [&](const Value& v) { return v.key == key; });
        if (!inTopLevel || key.isEmpty() || value == values.cend())
            continue;
        lines[i] = value->key + '=' + value->text + ending(lines[i]);
        // Removal is by key, so a key that stands on several top-level lines has each of them
        // rewritten and none added.
        missing.removeIf([&](const Value& v) { return v.key == key; });
    }
    if (topLevelEnd < 0) {
        topLevelEnd = lines.size();
        // Without this, a key added after a last line "a=1" would run on as "a=1b=2".
        if (!lines.isEmpty() && ending(lines.constLast()).isEmpty())
            lines.last() += lineEnding(content);
    }
    // The index moves on with each insertion, which keeps the added keys in the order of values.
    for (const Value& value : std::as_const(missing))
        lines.insert(topLevelEnd++, value.key + '=' + value.text + lineEnding(content));
    return lines.join();
}

QString setTopLevelValues(const QString& path, const QList<Value>& values, Access access)
{
    QString error;
    const std::optional<QByteArray> content = readExisting(path, &error);
    if (!content)
        return error;
    if (const QString problem = PrivateFolder::make(QFileInfo(path).absolutePath());
        !problem.isEmpty())
        return problem;
    if (access == Access::Private)
        return PrivateFile::write(path, withTopLevelValues(*content, values));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The result of write() needs no check here: QSaveFile remembers a write error and commit()
    // then fails, leaving the old file in place.
    file.write(withTopLevelValues(*content, values));
    if (!file.commit())
        return file.errorString();
    return {};
}

QString makePrivate(const QString& path)
{
    QFile file(path);
    const QFile::Permissions shared = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (!(file.permissions() & shared))
        return {};
    return file.setPermissions(PrivateFolder::filePermissions) ? QString() : file.errorString();
}

// QSettings takes a value that begins with '@' for one of its own (@ByteArray(…), @Variant(…),
// @Invalid()) and reads "@@" as a plain '@': a user's text is kept as text by doubling its first
// '@'. Files written before read as they always did.
QByteArray quoted(const QString& value)
{
    const QByteArray utf8 = value.startsWith(u'@') ? '@' + value.toUtf8() : value.toUtf8();
    if (!utf8.contains(',') && !utf8.contains(';') && !utf8.contains('"') && !utf8.contains('\\') &&
        !utf8.contains('#'))
        return utf8;
    QByteArray escaped = utf8;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escaped + '"';
}

std::optional<QString> topLevelText(const QByteArray& content, const QByteArray& key)
{
    std::optional<QByteArray> text;
    bool inTopLevel = true;
    for (const QByteArray& line : linesOf(content)) {
        if (isSection(line))
            inTopLevel = isTopLevelSection(line);
        else if (inTopLevel && keyOf(line) == key)
            text = unquoted(valueOf(line));
    }
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text->startsWith("@@") ? text->mid(1) : *text);
}

} // namespace IniFile

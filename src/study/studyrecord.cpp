#include "studyrecord.h"

#include "files/privatefolder.h"
#include "files/storednames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace
{

// Qt writes the offset of a local time only for times kept with one, and UTC as "Z": the record
// says the offset always, in the same form.
QString withOffset(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const int offsetSeconds = local.offsetFromUtc();
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           (offsetSeconds < 0 ? u'-' : u'+') +
           QTime(0, 0).addSecs(std::abs(offsetSeconds)).toString(QStringLiteral("HH:mm"));
}

const QString mediaSecondsKey = QStringLiteral("mediaSeconds");
const QString mediaEndedKey = QStringLiteral("mediaEnded");

// The media's keys only where media played, so that a study without them writes what it always
// wrote.
QByteArray lineOf(const StudyRecord::Entry& entry)
{
    QJsonObject object{{QStringLiteral("time"), withOffset(entry.time)},
                       {QStringLiteral("kind"), StoredNames::nameOf(entry.kind)},
                       {QStringLiteral("lesson"), entry.titles.lesson},
                       {QStringLiteral("chapter"), entry.titles.chapter},
                       {QStringLiteral("address"), entry.titles.address}};
    if (entry.media.seconds > 0)
        object.insert(mediaSecondsKey, std::round(entry.media.seconds * 10) / 10);
    if (entry.media.ended)
        object.insert(mediaEndedKey, true);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<StudyRecord::Entry> entryOf(const QByteArray& line)
{
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    StudyRecord::Entry entry;
    entry.time =
        QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODate);
    const std::optional<StudyRecord::Kind> kind =
        StoredNames::valueNamed<StudyRecord::Kind>(object.value(QStringLiteral("kind")).toString());
    if (!entry.time.isValid() || !kind)
        return std::nullopt;
    entry.kind = *kind;
    entry.titles.lesson = object.value(QStringLiteral("lesson")).toString();
    entry.titles.chapter = object.value(QStringLiteral("chapter")).toString();
    entry.titles.address = object.value(QStringLiteral("address")).toString();
    entry.media.seconds = std::max(0.0, object.value(mediaSecondsKey).toDouble());
    entry.media.ended = object.value(mediaEndedKey).toBool();
    return entry;
}

} // namespace

StudyRecord::StudyRecord(QString stateFolder, qint64 fileLimit, QObject* parent)
    : QObject(parent), m_folder(std::move(stateFolder)), m_fileLimit(fileLimit)
{
}

QString StudyRecord::filePath(int age) const
{
    const QString name =
        age == 0 ? QStringLiteral("record.jsonl") : QStringLiteral("record.%1.jsonl").arg(age);
    return QDir(m_folder).filePath(name);
}

bool StudyRecord::append(const Entry& whole)
{
    Entry entry = whole;
    for (QString* text : {&entry.titles.lesson, &entry.titles.chapter, &entry.titles.address})
        text->truncate(longestText);
    const QString problem = write(lineOf(entry));
    if (m_failures.begins(!problem.isEmpty()))
        emit appendingFailed(problem);
    if (!problem.isEmpty())
        return false;
    emit appended(entry);
    return true;
}

void StudyRecord::appendNow(StudyRecord::Kind kind, const LessonTitles& titles,
                            const StudyRecord::MediaPlayed& media)
{
    append(Entry{QDateTime::currentDateTime(), kind, titles, media});
}

QList<StudyRecord::Entry> StudyRecord::entries() const
{
    QList<Entry> entries;
    for (int age = keptFiles - 1; age >= 0; --age) {
        QFile file(filePath(age));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            if (const std::optional<Entry> entry = entryOf(file.readLine()))
                entries.append(*entry);
        }
    }
    return entries;
}

QString StudyRecord::clear()
{
    QString problem;
    for (int age = 0; age < keptFiles; ++age) {
        QFile file(filePath(age));
        if (file.exists() && !file.remove())
            problem = file.errorString();
    }
    return problem;
}

// Opened, written and closed for each entry: nothing is held open between clicks, and a file
// moved or deleted meanwhile is simply begun again.
QString StudyRecord::write(const QByteArray& line)
{
    if (const QString problem = PrivateFolder::make(m_folder); !problem.isEmpty())
        return problem;
    const QFileInfo current(filePath(0));
    if (current.size() > 0 && current.size() + line.size() > m_fileLimit) {
        if (const QString problem = rotate(); !problem.isEmpty())
            return problem;
    }
    QFile file(filePath(0));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered,
                   PrivateFolder::filePermissions))
        return file.errorString();
    const qint64 before = file.size();
    // A line left unfinished (the program ended while writing it) is ended first, so that only it
    // is lost.
    QByteArray bytes = line;
    if (before > 0 && file.seek(before - 1) && file.read(1) != "\n")
        bytes.prepend('\n');
    if (file.write(bytes) == bytes.size())
        return {};
    const QString problem = file.errorString();
    // A line cut short (a full disk) would spoil the next one too.
    file.resize(before);
    return problem;
}

// Each kept file moves one place older; the rename replaces the file in that place, so the oldest
// falls out.
QString StudyRecord::rotate()
{
    for (int age = keptFiles - 1; age > 0; --age) {
        const QFileInfo younger(filePath(age - 1));
        if (!younger.exists())
            continue;
        std::error_code error;
        std::filesystem::rename(younger.filesystemAbsoluteFilePath(),
                                QFileInfo(filePath(age)).filesystemAbsoluteFilePath(), error);
        if (error)
            return QString::fromLocal8Bit(error.message());
    }
    return {};
}

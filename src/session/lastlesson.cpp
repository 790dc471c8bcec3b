#include "lastlesson.h"

#include "browser/webaddress.h"
#include "files/privatefile.h"

#include <QDir>
#include <optional>

namespace
{

QUrl readLesson(const QString& path)
{
    const std::optional<QByteArray> text = PrivateFile::read(path, LastLesson::longestFile);
    return text ? WebAddress::fromText(QString::fromUtf8(*text)) : QUrl();
}

QByteArray fileOf(const QUrl& lesson)
{
    return lesson.toString(QUrl::FullyEncoded).toUtf8() + '\n';
}

} // namespace

LastLesson::LastLesson(const QString& stateFolder, QObject* parent)
    : QObject(parent), m_filePath(QDir(stateFolder).filePath(QStringLiteral("last-lesson"))),
      m_url(readLesson(m_filePath))
{
}

// The lesson is kept for this run even when the file cannot take it; the write is tried again at
// the next click. An address longer than the file may be when it is read back is not kept at all:
// the next start would take the file for no lesson.
void LastLesson::remember(const QUrl& lesson)
{
    if (!WebAddress::isWebAddress(lesson) || (lesson == m_url && !m_failures.isFailing()))
        return;
    const QByteArray file = fileOf(lesson);
    if (file.size() > longestFile)
        return;
    const bool isNew = lesson != m_url;
    m_url = lesson;
    const QString problem = PrivateFile::write(m_filePath, file);
    if (m_failures.begins(!problem.isEmpty()))
        emit rememberingFailed(problem);
    if (isNew)
        emit changed();
}

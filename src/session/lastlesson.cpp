#include "lastlesson.h"

#include "browser/webaddress.h"
#include "files/privatefile.h"

#include <QDir>
#include <optional>
#include <utility>

namespace
{

constexpr qint64 longestAddress = 64 * 1024;

QUrl readLesson(const QString& path)
{
    const std::optional<QByteArray> text = PrivateFile::read(path, longestAddress);
    return text ? WebAddress::fromText(QString::fromUtf8(*text)) : QUrl();
}

} // namespace

LastLesson::LastLesson(const QString& stateFolder, QObject* parent)
    : QObject(parent), m_filePath(QDir(stateFolder).filePath(QStringLiteral("last-lesson"))),
      m_url(readLesson(m_filePath))
{
}

// The lesson is kept for this run even when the file cannot take it; the write is tried again at
// the next click.
void LastLesson::remember(const QUrl& lesson)
{
    if (!WebAddress::isWebAddress(lesson) || (lesson == m_url && !m_failing))
        return;
    const bool isNew = lesson != m_url;
    m_url = lesson;
    const QString problem =
        PrivateFile::write(m_filePath, lesson.toString(QUrl::FullyEncoded).toUtf8() + '\n');
    if (problem.isEmpty())
        m_failing = false;
    else if (!std::exchange(m_failing, true))
        emit rememberingFailed(problem);
    if (isNew)
        emit changed();
}

/*
 * Keeps one lesson address in memory and in a file in the state folder, so that it survives a
 * restart. The constructor loads it, and remember writes a new one to disk before it updates
 * memory and emits changed.
 */
#include "lastlesson.h"

#include "portalsettings.h"
#include "study/privatestate.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <utility>

namespace
{

constexpr qint64 longestAddress = 64 * 1024;

QUrl readLesson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return PortalSettings::addressFrom(QString::fromUtf8(file.read(longestAddress)));
}

} // namespace

// The members must be declared with m_filePath before m_url, because initialisation follows
// declaration order and readLesson needs the path.
LastLesson::LastLesson(const QString& stateFolder, QObject* parent)
    : QObject(parent), m_folder(stateFolder),
      m_filePath(QDir(stateFolder).filePath(QStringLiteral("last-lesson"))),
      m_url(readLesson(m_filePath))
{
}

void LastLesson::remember(const QUrl& lesson)
{
    if (lesson == m_url ||
        PortalSettings::addressFrom(lesson.toString(QUrl::FullyEncoded)).isEmpty())
        return;
    const QString problem = write(lesson);
    if (!problem.isEmpty()) {
        // Only the first of a run of failures is reported; a successful write rearms the report.
        // m_url keeps its old value, so the same lesson can be tried again.
        if (!std::exchange(m_failing, true))
            emit rememberingFailed(problem);
        return;
    }
    m_failing = false;
    m_url = lesson;
    emit changed();
}

QString LastLesson::write(const QUrl& lesson) const
{
    if (const QString problem = PrivateState::makeFolder(m_folder); !problem.isEmpty())
        return problem;
    QSaveFile file(m_filePath);
    // Permissions are set before the address is written, so it never sits in a file with wider
    // access.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(PrivateState::filePermissions))
        return file.errorString();
    file.write(lesson.toString(QUrl::FullyEncoded).toUtf8() + '\n');
    // A failed write also makes commit fail, and the previous file then stays as it was.
    if (!file.commit())
        return file.errorString();
    return {};
}

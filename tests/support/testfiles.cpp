/*
 * Plain Qt file calls, with no file left open between them.
 */
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>

namespace testfiles
{

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool write(const QString& path, const QByteArray& bytes)
{
    // An existing folder is fine, and a failed one shows up when the open fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QFile::Permissions permissionsOf(const QString& path)
{
    // Mode 0600 then compares equal to privateFile.
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

} // namespace testfiles

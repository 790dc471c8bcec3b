#include "privatefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

QString messageOf(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

QString lastSystemError()
{
    return messageOf(std::error_code(errno, std::generic_category()));
}

QString makePrivateFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return error ? messageOf(error) : QString();
}

// Written with the system's calls, as QFile reports a partial write (a full disk) as an unknown
// error; synced before the rename, so the new name never points to a file not yet on the disk.
QString writeWhole(QTemporaryFile& file, const QByteArray& bytes)
{
    if (!file.open())
        return file.errorString();
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t count =
            ::write(file.handle(), bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno != EINTR)
            return lastSystemError();
        written += std::max<ssize_t>(count, 0);
    }
    return ::fsync(file.handle()) == 0 ? QString() : lastSystemError();
}

} // namespace

std::optional<QByteArray> PrivateFile::read(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since it was measured.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

// QTemporaryFile creates its file 0600. Unlike QSaveFile, which writes through a symbolic link to
// its target, the rename replaces whatever stands at path, so the secret stays in the private
// folder.
QString PrivateFile::write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (const QString error = makePrivateFolder(target.filesystemAbsolutePath()); !error.isEmpty())
        return error;
    QTemporaryFile file(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (const QString error = writeWhole(file, bytes); !error.isEmpty())
        return error;
    std::error_code error;
    fs::rename(QFileInfo(file.fileName()).filesystemAbsoluteFilePath(),
               target.filesystemAbsoluteFilePath(), error);
    if (error)
        return messageOf(error);
    file.setAutoRemove(false);
    return {};
}

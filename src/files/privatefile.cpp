#include "privatefile.h"

#include "privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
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

bool isReadable(const struct stat& status, qint64 maxBytes, PrivateFile::Sharing sharing)
{
    const bool shared = status.st_mode & (S_IRWXG | S_IRWXO);
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_size <= maxBytes &&
           !(shared && sharing == PrivateFile::Sharing::Refused);
}

std::optional<QByteArray> readAtMost(int descriptor, qint64 maxBytes)
{
    // The file may have grown since it was measured: one byte more tells.
    QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t count =
            ::read(descriptor, bytes.data() + total, size_t(bytes.size() - total));
        if (count < 0 && errno != EINTR)
            return std::nullopt;
        if (count == 0)
            break;
        total += std::max<ssize_t>(count, 0);
    }
    if (total > maxBytes)
        return std::nullopt;
    bytes.truncate(total);
    return bytes;
}

bool isOwnRegularFile(const QString& path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid();
}

// The name a write's temporary file begins with. It is the program's own, so nothing of the
// user's beside the file (ombrix.conf.backup, a copy of boot.txt) is ever taken for one.
QString temporaryPrefixOf(const QFileInfo& target)
{
    return QStringLiteral(".ombrix-writing-") + target.fileName() + QLatin1Char('.');
}

// A write cut short (a crash, a power cut) leaves its temporary file behind, holding what it was
// writing. Only the user's regular files named as the temporary files of this very file go.
// Versions before the prefix named theirs NAME.XXXXXX; those are left alone, as a name of that
// form may as well be one of the user's own (boot.txt.backup).
void removeLeftoversOf(const QFileInfo& target)
{
    const QRegularExpression leftoverName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(temporaryPrefixOf(target)) + QStringLiteral("[A-Za-z0-9]{6}")));
    const QDir folder = target.absoluteDir();
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (leftoverName.match(name).hasMatch() && isOwnRegularFile(path))
            QFile::remove(path);
    }
}

} // namespace

// The opened file is checked, not its name, so nothing can be swapped in between. A pipe in the
// file's place is opened without waiting for a writer, then refused.
std::optional<QByteArray> PrivateFile::read(const QString& path, qint64 maxBytes, Sharing sharing)
{
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    const auto closeFile = qScopeGuard([descriptor] { ::close(descriptor); });
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !isReadable(status, maxBytes, sharing))
        return std::nullopt;
    return readAtMost(descriptor, maxBytes);
}

// QTemporaryFile creates its file 0600. Unlike QSaveFile, which writes through a symbolic link to
// its target, the rename replaces whatever stands at path, so the secret stays in the private
// folder.
QString PrivateFile::write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (const QString error = PrivateFolder::make(target.absolutePath()); !error.isEmpty())
        return error;
    removeLeftoversOf(target);
    QTemporaryFile file(target.absoluteDir().filePath(temporaryPrefixOf(target)) +
                        QStringLiteral("XXXXXX"));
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

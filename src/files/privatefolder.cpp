/*
 * Creates a folder with its parents, then sets its mode, and turns the first error into a message.
 */
#include "privatefolder.h"

#include <QDir>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

QString PrivateFolder::make(const QString& path)
{
    const fs::path folder = QDir(path).filesystemAbsolutePath();
    std::error_code error;
    fs::create_directories(folder, error);
    // Replaces the mode of the last folder only; parents made on the way keep their default one.
    if (!error)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (!error)
        return {};
    return QStringLiteral("无法建立文件夹 %1：%2")
        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(error.message()));
}

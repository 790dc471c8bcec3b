#pragma once

#include <QFile>
#include <QString>

// A folder that holds what is the user's alone (settings, secrets, browsing data, what was
// studied): 0700, its files 0600.
namespace PrivateFolder
{

inline constexpr QFile::Permissions folderPermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
inline constexpr QFile::Permissions filePermissions = QFile::ReadOwner | QFile::WriteOwner;

// Makes the folder and its missing parents, and makes it private; a folder that is there already
// is made private too. The reason on failure, fit to show the user; else empty.
QString make(const QString& path);

} // namespace PrivateFolder

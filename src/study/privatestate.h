#pragma once

#include <QFile>
#include <QString>

// The account's state (what it studied, where it stopped) is the user's alone: its folder is
// 0700 and its files are 0600.
namespace PrivateState
{

inline constexpr QFile::Permissions folderPermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
inline constexpr QFile::Permissions filePermissions = QFile::ReadOwner | QFile::WriteOwner;

// Makes the folder if it is missing and makes it private; the reason on failure, else empty.
QString makeFolder(const QString& folder);

} // namespace PrivateState

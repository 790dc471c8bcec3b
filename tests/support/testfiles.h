#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files as a test sees them, below the program's own file handling.
namespace testfiles
{

// The whole content; "(unreadable)" for a file that is missing or cannot be read, so that it never
// passes for an empty one.
QByteArray contentOf(const QString& path);
// Writes the bytes over the file, making its folders; false when it could not.
[[nodiscard]] bool write(const QString& path, const QByteArray& bytes);
// The file's permission bits as the owner's: Qt tells them twice, the second time as those of the
// user running the test.
QFile::Permissions permissionsOf(const QString& path);

inline constexpr QFile::Permissions privateFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
inline constexpr QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;

} // namespace testfiles

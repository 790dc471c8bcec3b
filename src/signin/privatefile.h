#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files that hold a secret or a protected secret: private to the user and never half-written.
namespace PrivateFile
{

// The whole content of a regular file; nullopt when it is missing, unreadable, larger than
// maxBytes or not a regular file, so a pipe or a device in its place cannot stall the caller.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

// Writes bytes to a temporary file beside path and renames it into place, so a crash or a full
// disk leaves the old file intact; folder 0700, file 0600. The reason on failure, else empty.
QString write(const QString& path, const QByteArray& bytes);

} // namespace PrivateFile

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files that hold a secret or a protected secret: private to the user and never half-written.
namespace PrivateFile
{

enum class Sharing {
    Allowed,
    Refused, // a file that the group or others may read or write is taken as no file
};

// The whole content of a regular file of the user's; nullopt when it is missing, unreadable,
// larger than maxBytes, a link, not a regular file (so a pipe or a device in its place cannot
// stall the caller) or owned by someone else.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes,
                               Sharing sharing = Sharing::Allowed);

// Writes bytes to a temporary file beside path (.ombrix-writing-NAME.XXXXXX) and renames it into
// place, so a crash or a full disk leaves the old file intact; folder 0700, file 0600. Temporary
// files that earlier writes left behind are removed first. The reason on failure, else empty.
QString write(const QString& path, const QByteArray& bytes);

} // namespace PrivateFile

/*
 * Creates a folder with its missing parents, then sets permissions on that folder alone, even if
 * it existed.
 */
#include "privatestate.h"

#include <QDir>

QString PrivateState::makeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, folderPermissions))
        return QStringLiteral("无法建立文件夹 %1").arg(folder);
    return {};
}

#include "accountwindowlock.h"

#include "files/privatefolder.h"
#include "settings/accountfolders.h"

#include <QFileInfo>

AccountWindowLock::AccountWindowLock(const AccountFolders& folders) : m_lock(folders.lockFilePath())
{
    m_lock.setStaleLockTime(0);
}

QString AccountWindowLock::take(const QString& whileRunning)
{
    PrivateFolder::make(QFileInfo(m_lock.fileName()).absolutePath());
    if (m_lock.tryLock(0))
        return {};
    return m_lock.error() == QLockFile::LockFailedError
               ? whileRunning
               : QStringLiteral("无法建立锁文件 %1").arg(m_lock.fileName());
}

#pragma once

#include <QLockFile>
#include <QString>

class AccountFolders;

// The lock of the account's window, held by a command that reads or writes what the window uses
// (its browsing data, its settings), so that the window does not start meanwhile. Its window
// holds it for hours: it is stale only when that program is gone.
class AccountWindowLock
{
public:
    explicit AccountWindowLock(const AccountFolders& folders);

    // Why the lock could not be taken (`whileRunning` when the window runs), or empty once held.
    QString take(const QString& whileRunning);

private:
    QLockFile m_lock;
};

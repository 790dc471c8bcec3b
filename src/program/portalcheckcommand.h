#pragma once

#include <QString>
#include <QUrl>

class AccountFolders;

// `ombrix --check-portal`: checks the account's portal with its settings and browsing data, with
// no window, while the account's window does not run (the engine's data is the window's then;
// its menu has the check).
class PortalCheckCommand
{
public:
    static constexpr int somethingMissingStatus = 1;
    static constexpr int cannotCheckStatus = 2;

    struct Outcome {
        int exitStatus = 0;
        QString report;
        // With suggestions: the portal description of the settings with the proposals taken.
        QString description;
        QString error; // for standard error, one line
    };

    // Needs the application object, and runs its event loop until the check has ended.
    static Outcome run(const AccountFolders& folders, const QUrl& lessonUrl, bool suggests);
};

#pragma once

#include <QString>

class AccountFolders;

// `ombrix --import-portal FILE`: takes a portal description (as the settings dialog exports it)
// into the account's settings, as the dialog's import does, while the account's window does not
// run. A damaged file, a key a description does not hold or a wrong value changes nothing.
class PortalImportCommand
{
public:
    static constexpr int refusedStatus = 2;

    struct Outcome {
        int exitStatus = 0;
        QString changes; // for standard output: a line a change, then what moving site means
        QString error;   // for standard error
    };

    static Outcome run(const AccountFolders& folders, const QString& descriptionPath);
};

#include "enginemessages.h"

#include <QLoggingCategory>

// Rules set here come before the user's: those of the environment win over them. Chromium's own
// logging is off unless its switches turn it on.
void EngineMessages::keepQuiet()
{
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
}

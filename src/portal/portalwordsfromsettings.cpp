#include "portalwordsfromsettings.h"

#include "settings/portalsettings.h"
#include "settings/settingstable.h"

PortalWords portalWordsFromSettings(const PortalSettings& settings)
{
    PortalWords words;
#define OMBRIX_READ_PORTAL_TEXT(name, ...)                                                         \
    words.name = settings.value(QLatin1String(SettingsTable::name)).toString();
#define OMBRIX_READ_PORTAL_FRAME(name, ...)                                                        \
    words.name = settings.value(QLatin1String(SettingsTable::name)).toInt();
    OMBRIX_FOR_EACH_PORTAL_WORD(OMBRIX_READ_PORTAL_TEXT, OMBRIX_READ_PORTAL_FRAME)
#undef OMBRIX_READ_PORTAL_TEXT
#undef OMBRIX_READ_PORTAL_FRAME
    return words;
}

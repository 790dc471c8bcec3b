#include "portalwords.h"

QJsonObject PortalWords::toJson() const
{
#define OMBRIX_PORTAL_WORD_ENTRY(name, ...) {QStringLiteral(#name), name},
    return {OMBRIX_FOR_EACH_PORTAL_WORD(OMBRIX_PORTAL_WORD_ENTRY, OMBRIX_PORTAL_WORD_ENTRY)};
#undef OMBRIX_PORTAL_WORD_ENTRY
}

#pragma once

#include "settings/portalwordtable.h"

#include <QJsonObject>
#include <QString>

// The texts and places by which the program finds its way in the portal's pages: a member for
// each row of the portal word table, of the row's name and default.
struct PortalWords {
#define OMBRIX_PORTAL_TEXT_MEMBER(name, fallback, ...) QString name = QStringLiteral(fallback);
#define OMBRIX_PORTAL_FRAME_MEMBER(name, fallback, ...) int name = fallback;
    OMBRIX_FOR_EACH_PORTAL_WORD(OMBRIX_PORTAL_TEXT_MEMBER, OMBRIX_PORTAL_FRAME_MEMBER)
#undef OMBRIX_PORTAL_TEXT_MEMBER
#undef OMBRIX_PORTAL_FRAME_MEMBER

    // Every word under its name: the words object the page scripts read them from.
    QJsonObject toJson() const;
};

#pragma once

#include "settings/portalwordtable.h"

#include <QString>
#include <QVariantMap>

namespace demo
{

// The stand-in portal's looks: the same portal behind other words, ids and frames.
enum class Look {
    Usual, // the portal ombrix has always known
    Other, // other words and ids, lessons without frames, the study link in another frame
    // A login form of named boxes and a <button>, and lessons turned by 上一页 and 下一页 in the
    // lesson page above the chapter's frame, with a 继续学习 button in a box there
    Modern,
};

// What tells a look's pages apart: a member for each of the words and places by which ombrix
// finds its way in a portal's pages, named as its settings name them, so that a test can write the
// settings that match a look. The login form's boxes are compared whole and in any case, so the
// pages spell some of them in another case.
struct PortalLook {
#define DEMO_LOOK_TEXT(name, ...) QString name;
#define DEMO_LOOK_FRAME(name, ...) int name = 0;
    OMBRIX_FOR_EACH_PORTAL_WORD(DEMO_LOOK_TEXT, DEMO_LOOK_FRAME)
#undef DEMO_LOOK_TEXT
#undef DEMO_LOOK_FRAME
    // Not looked for by the program: the link a restart prompt holds just before its restart
    // link, the one that goes on where the user left off.
    QString resumeLinkText;
    // Not looked for either: the lesson page holds 上一页, 下一页 and the continue box above the
    // chapter's frame, which it draws anew for each chapter, with no outline frame beside it;
    // its chapters hold no link.
    bool pagedLessons = false;

    // Those words and places under the settings' names.
    QVariantMap words() const;

    static PortalLook of(Look look);
};

} // namespace demo

#pragma once

#include <QString>

namespace demo
{

// The stand-in portal's looks: the same portal behind other words, ids and frames.
enum class Look {
    Usual, // the portal ombrix has always known
    Other, // other words and ids, lessons without frames, the study link in another frame
};

// What tells a look's pages apart, named as ombrix's settings for a portal name them, so that a
// test can write the settings that match a look.
struct PortalLook {
    QString nextChapterText;    // the next-chapter link
    QString restartPromptText;  // the restart prompt's marker, and its restart link
    QString continuePromptText; // the continue prompt's marker
    QString continueLinkText;   // the continue prompt's link
    QString promptBoxId;        // a prompt's box; hidden when its mark-up holds "none"
    QString greetingText;       // the greeting after sign-in
    QString signedInLinkText;   // in the signed-in link of the home page's user frame
    int signedInFrame = 0;      // the home page's frame holding that link, counted from 1
    int lessonFrame = 0;        // the lesson page's frame holding the chapter, from 1; 0: none
    // The login form's boxes, as the program looks for them: it compares them whole and in any
    // case, so the pages spell some of them in another case.
    QString userNameFieldId;
    QString passwordFieldId;
    QString codeFieldName;
    QString loginButtonId;
    // Not looked for by the program: the link a restart prompt holds just before its restart
    // link, the one that goes on where the user left off.
    QString resumeLinkText;

    static PortalLook of(Look look);
};

} // namespace demo

#pragma once

#include <QString>

// The texts and places by which the program finds its way in the portal's pages. Texts are looked
// for in the mark-up or text of a page, or compared whole with a link's text, the prompt box's id
// with a div's: blanks around a text and case count on neither side (see TextMatch). The login
// form's ids and names are compared whole and case-insensitively. Frames count from 1.
struct PortalWords {
    // In the lesson's mark-up: a next-chapter link is there; also the text of the link pressed.
    QString nextChapterText = QStringLiteral("进入下一章节");
    // In the lesson's mark-up: the portal offers to study again or to go on; also the text of the
    // link just after the element that answers it.
    QString restartPromptText = QStringLiteral("重新学习");
    // In the lesson's mark-up: the portal asks for a press of its continue link.
    QString continuePromptText = QStringLiteral("按钮继续");
    QString continueLinkText = QStringLiteral("继续学习");
    // A div with this id is the prompts' box; a box that says "none" is taken as hidden.
    QString promptBoxId = QStringLiteral("newmash");

    // In the text of the study view's page: the portal greets a signed-in user.
    QString greetingText = QStringLiteral("您好");
    // In a link of the home page: the user is signed in and has study courses.
    QString signedInLinkText = QStringLiteral("学习课程");
    // The home page's frame that holds that link; 0: any of its frames.
    int signedInFrame = 4;
    // The study view's frame that holds the lesson; 0: the page itself.
    int lessonFrame = 1;

    // The login form's boxes and button.
    QString userNameFieldId = QStringLiteral("UserName");
    QString passwordFieldId = QStringLiteral("PassWord");
    QString codeFieldName = QStringLiteral("randomCode");
    QString loginButtonId = QStringLiteral("logbtn");
};

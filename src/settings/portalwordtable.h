#pragma once

// The portal's words and places, by which the program finds its way in its pages, each declared
// once, in a row. From the rows come the keys of ombrix.conf with their checks and the settings
// dialog's fields (SettingsTable), the members of PortalWords, of the same name, and the words
// object each page script is given, which holds them under that name too (PortalWords::toJson()).
// A new word is a row here and its use in a page script.
//
// OMBRIX_FOR_EACH_PORTAL_WORD(TEXT, FRAME) expands, for each row in the dialog's and the file's
// order, to
//     TEXT(name, default, label, type)   a text (a QString) of that SettingKey::Type: Text, or
//                                        ElementPlace, ButtonPlace or ControlPlace for where an
//                                        element of a page is, or
//     FRAME(name, default, label, hint)  a frame (an int), counted from 1 as a person counts them
//                                        in the page's mark-up; 0 stands for no frame in
//                                        particular.
// Defaults are the texts the program has always looked for, so that a file without them finds its
// way as before. Texts are looked for in the mark-up or text of a page, or compared whole with a
// link's text, the prompt box's id with a div's: blanks around a text and case count on neither
// side (see TextMatch). The login form's places are ids (the code box's a name), compared whole and
// case-insensitively, or CSS selectors, the button's also text:… (see elementfinder.js). The
// lesson's controls, left empty, are found by their words as above; set, they are found as a
// button is, in the frame `controlFrame`.
#define OMBRIX_FOR_EACH_PORTAL_WORD(TEXT, FRAME)                                                   \
    /* In the lesson's mark-up: a next-chapter link is there; also the link pressed. */            \
    TEXT(nextChapterText, "进入下一章节", "下一章节链接的文字(&X)：", Text)                        \
    /* In the lesson's mark-up: the portal offers to study again or to go on; also the link */     \
    /* just after the element that answers it. */                                                  \
    TEXT(restartPromptText, "重新学习", "重新学习提示的文字(&S)：", Text)                          \
    /* In the lesson's mark-up: the portal asks for a press of its continue link. */               \
    TEXT(continuePromptText, "按钮继续", "继续学习提示的文字(&C)：", Text)                         \
    TEXT(continueLinkText, "继续学习", "继续学习链接的文字(&K)：", Text)                           \
    /* A div with this id is the prompts' box; a box that says "none" is taken as hidden. */       \
    TEXT(promptBoxId, "newmash", "提示框的 id(&B)：", Text)                                        \
    /* In the text of the study view's page: the portal greets a signed-in user. */                \
    TEXT(greetingText, "您好", "登录后的问候语(&G)：", Text)                                       \
    /* In a link of the home page: the user is signed in and has study courses. */                 \
    TEXT(signedInLinkText, "学习课程", "已登录时首页链接的文字(&Y)：", Text)                       \
    /* The home page's frame that holds that link; 0: any. */                                      \
    FRAME(signedInFrame, 4, "该链接所在的首页框架(&F)：", "从 1 数起；0 为任一框架")               \
    /* The study view's frame that holds the lesson; 0: the page. */                               \
    FRAME(lessonFrame, 1, "课程所在的学习页框架(&J)：", "从 1 数起；0 为页面本身")                 \
    /* The lesson's next-chapter and continue controls, where they are not links found by */       \
    /* their words, and the study view's frame that holds them. */                                 \
    TEXT(nextChapterControl, "", "下一章节控件（留空按链接文字）(&N)：", ControlPlace)             \
    TEXT(continueControl, "", "继续学习控件（留空按链接文字）(&W)：", ControlPlace)                \
    FRAME(controlFrame, 1, "控件所在的学习页框架(&R)：", "从 1 数起；0 为页面本身")                \
    /* The login form's boxes and button. */                                                       \
    TEXT(userNameFieldId, "UserName", "用户名输入框的 id 或选择器(&U)：", ElementPlace)             \
    TEXT(passwordFieldId, "PassWord", "密码输入框的 id 或选择器(&P)：", ElementPlace)               \
    TEXT(codeFieldName, "randomCode", "验证码输入框的 name 或选择器(&Q)：", ElementPlace)           \
    TEXT(loginButtonId, "logbtn", "登录按钮的 id、选择器或 text:文字(&O)：", ButtonPlace)

#pragma once

#include <QString>

// The texts by which the program recognises the portal's pages. Marker searches are exact and
// case-sensitive; link texts are compared whole, lower-cased.
namespace PortalMarkers
{

// In the lesson frame's mark-up: a next-chapter link is there.
inline const QString nextChapter = QStringLiteral("进入下一章节");
// In the lesson frame's mark-up: the portal offers to study again or to go on.
inline const QString restartPrompt = QStringLiteral("重新学习");
// In the lesson frame's mark-up: the portal asks for a press of its continue button.
inline const QString continuePrompt = QStringLiteral("按钮继续");

// The link texts the lesson actions press (or, for the restart link, press just before).
inline const QString nextChapterLink = nextChapter;
inline const QString restartLink = restartPrompt;
inline const QString continueLink = QStringLiteral("继续学习");

// In the text of the study view's page: the portal greets a signed-in user.
inline const QString greeting = QStringLiteral("您好");
// In a link of the home page's fourth frame: the user is signed in and has study courses.
inline const QString studyCourses = QStringLiteral("学习课程");

} // namespace PortalMarkers

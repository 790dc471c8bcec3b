/*
 * Clicks links in the lesson page through one script; the public methods differ only in the link
 * text, offset and prompt-box flag they hand to clickLessonLink().
 */
#include "lessonactions.h"

#include "browser/pagescript.h"
#include "portalmarkers.h"

LessonActions::LessonActions(BrowserPage* studyPage, QObject* parent)
    : QObject(parent), m_studyPage(studyPage)
{
}

QCoro::Task<bool> LessonActions::clickNextChapter()
{
    // Passes the inner task on without awaiting it, so this method is no coroutine itself.
    return clickLessonLink(PortalMarkers::nextChapterLink, 0, false);
}

QCoro::Task<bool> LessonActions::answerRestartPrompt()
{
    return clickLessonLink(PortalMarkers::restartLink, -1, true);
}

QCoro::Task<bool> LessonActions::clickContinue()
{
    return clickLessonLink(PortalMarkers::continueLink, 0, true);
}

QCoro::Task<bool> LessonActions::clickLessonLink(QString linkText, int offset,
                                                 bool respectPromptBox)
{
    QJsonArray arguments;
    arguments.append(linkText);
    arguments.append(offset);
    arguments.append(respectPromptBox);
    const QVariant outcome = co_await PageScript::call(
        m_studyPage, QStringLiteral(":/portal/clicklessonlink.js"), arguments);
    // Only the exact string "clicked" is success; an invalid result converts to an empty string
    // and gives false.
    co_return outcome.toString() == QLatin1String("clicked");
}

#include "lessonpagecheck.h"

#include "browser/pagescript.h"
#include "checkreading.h"
#include "elementfinder.h"
#include "textmatch.h"

#include <QJsonArray>
#include <QVariantMap>

QCoro::Task<std::optional<LessonPageCheck::Answer>> LessonPageCheck::ask(BrowserPage* lessonPage,
                                                                         PortalWords words)
{
    const QJsonArray arguments = {words.toJson(), CheckReading::maxTexts,
                                  CheckReading::maxTextLength};
    const QVariantMap reply =
        (co_await PageScript::call(lessonPage, QStringLiteral(":/portal/checklessonpage.js"),
                                   arguments,
                                   TextMatch::helpers() + ElementFinder::helpersProposingPlaces()))
            .toMap();
    if (reply.isEmpty())
        co_return std::nullopt;
    const QVariantList promptsShown = reply.value(QStringLiteral("promptsShown")).toList();
    Answer answer;
    answer.settled = reply.value(QStringLiteral("settled")).toBool();
    answer.frameCount = reply.value(QStringLiteral("frameCount")).toInt();
    answer.readable = reply.value(QStringLiteral("readable")).toBool();
    answer.nextChapter = placeFindingOf(reply.value(QStringLiteral("nextChapter")).toString());
    answer.linkTexts = reply.value(QStringLiteral("linkTexts")).toStringList();
    answer.showsRestartPrompt = promptsShown.value(0).toBool();
    answer.showsContinuePrompt = promptsShown.value(1).toBool();
    answer.proposals = CheckProposal::listFrom(reply.value(QStringLiteral("proposals")));
    co_return answer;
}

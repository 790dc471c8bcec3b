#include "lessonpagecheck.h"

#include "browser/pagescript.h"
#include "checkreading.h"
#include "elementfinder.h"
#include "settings/settingstable.h"
#include "textmatch.h"

#include <QJsonArray>
#include <QVariantMap>

namespace
{

// The study would press the next chapter's control as soon as the chapter shows, before its
// video has played.
CheckProposal waitingForMedia()
{
    return {QString::fromLatin1(SettingsTable::advanceWhen),
            QString::fromLatin1(SettingsTable::advanceWhenShown),
            QString::fromLatin1(SettingsTable::advanceWhenMediaEnded),
            QStringLiteral("课程页有视频或音频，下一章节控件一载入就在：看完视频再进入下一节")};
}

} // namespace

QCoro::Task<std::optional<LessonPageCheck::Answer>>
LessonPageCheck::ask(BrowserPage* lessonPage, PortalWords words, bool advancesAfterMedia)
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
    answer.showsMedia = reply.value(QStringLiteral("showsMedia")).toBool();
    answer.proposals = CheckProposal::listFrom(reply.value(QStringLiteral("proposals")));
    if (answer.showsMedia && answer.nextChapter == PlaceFinding::Found && !advancesAfterMedia)
        answer.proposals.append(waitingForMedia());
    co_return answer;
}

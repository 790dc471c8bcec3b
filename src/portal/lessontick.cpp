#include "lessontick.h"

#include "browser/browserpage.h"
#include "browser/pagescript.h"
#include "elementfinder.h"
#include "textmatch.h"

#include <QDateTime>
#include <QJsonArray>

namespace
{

// A run that has not started by then does nothing: by the time it could answer, its caller would
// have stopped waiting. The page reads the same wall clock; a clock set meanwhile costs at most a
// tick, or lets one late run act.
constexpr std::chrono::milliseconds lateAfter = PageScript::answerBound - std::chrono::seconds(1);

// Longer than a document takes to come on a loaded machine; shorter than the watch's usual
// interval, so that only a quicker watch ever meets it.
constexpr std::chrono::milliseconds holdAfterPress = std::chrono::seconds(3);

LessonTick::Step stepOf(const QVariant& answer)
{
    using Step = LessonTick::Step;
    const QString step = answer.toString();
    if (step == QLatin1String("pressed"))
        return Step::Pressed;
    if (step == QLatin1String("hidden"))
        return Step::PromptBoxHidden;
    if (step == QLatin1String("nolink"))
        return Step::LinkMissing;
    if (step == QLatin1String("failed"))
        return Step::Failed;
    if (step == QLatin1String("waiting"))
        return Step::Waiting;
    return Step::Absent;
}

QString textOf(const QVariant& answer)
{
    return answer.typeId() == QMetaType::QString ? answer.toString() : QString();
}

} // namespace

QCoro::Task<LessonTick::Answer> LessonTick::ask(BrowserPage* studyPage, PortalWords words,
                                                bool holdNextChapter)
{
    Answer answer;
    if (!studyPage->isLoaded())
        co_return answer;
    QJsonArray arguments;
    arguments.append(words.toJson());
    arguments.append(QDateTime::currentMSecsSinceEpoch() + lateAfter.count());
    arguments.append(qint64(holdAfterPress.count()));
    arguments.append(holdNextChapter);
    const QVariantMap reply =
        (co_await PageScript::call(studyPage, QStringLiteral(":/portal/lessontick.js"), arguments,
                                   TextMatch::helpers() + ElementFinder::helpers()))
            .toMap();
    const QString reading = reply.value(QStringLiteral("reading")).toString();
    if (reading != QLatin1String("read")) {
        answer.reading =
            reading == QLatin1String("held") ? Reading::PressedMomentsAgo : Reading::Unreadable;
        co_return answer;
    }
    answer.reading = Reading::Read;
    answer.nextChapter = stepOf(reply.value(QStringLiteral("nextChapter")));
    answer.restartPrompt = stepOf(reply.value(QStringLiteral("restartPrompt")));
    answer.continuePrompt = stepOf(reply.value(QStringLiteral("continuePrompt")));
    // Sign-in entries never belong in what is kept of an address.
    if (reply.contains(QStringLiteral("lesson")))
        answer.titles = {
            textOf(reply.value(QStringLiteral("lesson"))),
            textOf(reply.value(QStringLiteral("chapter"))),
            QUrl(textOf(reply.value(QStringLiteral("address")))).toString(QUrl::RemoveUserInfo)};
    co_return answer;
}

#include "lessonmedia.h"

#include "browser/browserpage.h"
#include "browser/pagescript.h"

#include <QJsonArray>

QCoro::Task<LessonMedia::Answer> LessonMedia::ask(BrowserPage* studyPage, PortalWords words,
                                                  bool resume)
{
    Answer answer;
    if (!studyPage->isLoaded())
        co_return answer;
    const QJsonArray arguments{QJsonArray{words.lessonFrame, words.controlFrame}, resume,
                               qint64(std::chrono::milliseconds(loadBound).count())};
    const QVariantMap reply =
        (co_await PageScript::call(studyPage, QStringLiteral(":/portal/lessonmedia.js"), arguments))
            .toMap();
    if (reply.value(QStringLiteral("reading")).toString() != QLatin1String("read"))
        co_return answer;
    answer.read = true;
    answer.media = reply.value(QStringLiteral("media")).toInt();
    answer.done = reply.value(QStringLiteral("done")).toInt();
    answer.failing = reply.value(QStringLiteral("failing")).toBool();
    answer.moved = reply.value(QStringLiteral("moved")).toBool();
    answer.playedSeconds = reply.value(QStringLiteral("playedSeconds")).toDouble();
    answer.position = reply.value(QStringLiteral("position")).toDouble();
    answer.duration = reply.value(QStringLiteral("duration")).toDouble();
    co_return answer;
}

#include "frameload.h"

#include "pagescript.h"

QCoro::Task<FrameLoad::State> FrameLoad::ask(BrowserPage* page, QList<int> framePath)
{
    const QJsonArray arguments = PageScript::framePathArguments(framePath);
    const QString state =
        (co_await PageScript::call(page, QStringLiteral(":/browser/frameloadstate.js"), arguments))
            .toString();
    if (state == QLatin1String("absent"))
        co_return State::Absent;
    if (state == QLatin1String("loading"))
        co_return State::Loading;
    if (state == QLatin1String("failed"))
        co_return State::Failed;
    if (state == QLatin1String("loaded"))
        co_return State::Loaded;
    co_return State::Unanswered;
}

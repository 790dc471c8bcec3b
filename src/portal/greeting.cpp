#include "greeting.h"

#include "browser/pagescript.h"
#include "textmatch.h"

#include <QJsonArray>

QCoro::Task<bool> Greeting::ask(BrowserPage* studyPage, PortalWords words)
{
    QJsonArray arguments;
    arguments.append(words.toJson());
    const QVariant greeted = co_await PageScript::call(
        studyPage, QStringLiteral(":/portal/greeting.js"), arguments, TextMatch::helpers());
    co_return greeted.toBool();
}

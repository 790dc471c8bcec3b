/*
 * Runs a script in the page and keeps its result only when that is a string.
 */
#include "bodytext.h"

#include "browser/pagescript.h"

QCoro::Task<QString> BodyText::ask(BrowserPage* page)
{
    const QVariant text = co_await PageScript::call(page, QStringLiteral(":/portal/bodytext.js"));
    co_return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

/*
 * Asks a script in the page for a frame element's address; an invalid answer ends as an empty URL.
 */
#include "frameelement.h"

#include "pagescript.h"

QCoro::Task<QUrl> FrameElement::address(BrowserPage* page, QList<int> framePath)
{
    const QJsonArray arguments = PageScript::framePathArguments(framePath);
    const QVariant given = co_await PageScript::call(
        page, QStringLiteral(":/browser/frameelementaddress.js"), arguments);
    co_return QUrl(given.toString());
}

#include "frameelement.h"

#include "pagescript.h"

QCoro::Task<QUrl> FrameElement::address(BrowserPage* page, QList<int> framePath)
{
    QJsonArray path;
    for (const int index : framePath)
        path.append(index);
    QJsonArray arguments;
    arguments.append(path);
    const QVariant given = co_await PageScript::call(
        page, QStringLiteral(":/browser/frameelementaddress.js"), arguments);
    co_return QUrl(given.toString());
}

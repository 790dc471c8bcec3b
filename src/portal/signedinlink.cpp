#include "signedinlink.h"

#include "browser/pagescript.h"

QCoro::Task<bool> SignedInLink::ask(BrowserPage* homePage, PortalWords words)
{
    QJsonArray arguments;
    arguments.append(words.signedInLinkText);
    arguments.append(words.signedInFrame);
    const QVariant shown =
        co_await PageScript::call(homePage, QStringLiteral(":/portal/signedinlink.js"), arguments);
    co_return shown.toBool();
}

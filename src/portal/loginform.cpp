#include "loginform.h"

#include "browser/browserpage.h"
#include "browser/pagescript.h"
#include "browser/webaddress.h"
#include "elementfinder.h"

#include <QJsonArray>

// The page's address is checked before the call too, so a page of another origin is not even
// asked; the script checks again in the document it writes to.
QCoro::Task<LoginForm::Outcome> LoginForm::ask(BrowserPage* page, PortalWords words,
                                               Entries entries, QUrl loginUrl)
{
    if (!WebAddress::isSameOrigin(page->url(), loginUrl))
        co_return Outcome::Foreign;
    QJsonArray arguments;
    arguments.append(words.toJson());
    arguments.append(entries.userName);
    arguments.append(entries.password);
    arguments.append(entries.verificationCode);
    arguments.append(WebAddress::originOf(loginUrl));
    const QVariant outcome = co_await PageScript::call(
        page, QStringLiteral(":/portal/fillloginform.js"), arguments, ElementFinder::helpers());
    if (outcome.toString() == QLatin1String("walked"))
        co_return Outcome::Walked;
    if (outcome.toString() == QLatin1String("foreign"))
        co_return Outcome::Foreign;
    co_return Outcome::Failed;
}

bool LoginForm::isLoginPage(const QUrl& url, const QUrl& loginUrl)
{
    return WebAddress::isSameOrigin(url, loginUrl) && url.path() == loginUrl.path();
}

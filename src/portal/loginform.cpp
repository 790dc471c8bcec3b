#include "loginform.h"

#include "browser/browserpage.h"
#include "browser/pagescript.h"

QString LoginForm::originOf(const QUrl& url)
{
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() != defaultPort)
        origin.setPort(url.port());
    return origin.toString(QUrl::FullyEncoded);
}

bool LoginForm::isSameOrigin(const QUrl& a, const QUrl& b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty() && originOf(a) == originOf(b);
}

// The page's address is checked before the call too, so a page of another origin is not even
// asked; the script checks again in the document it writes to.
QCoro::Task<LoginForm::Outcome> LoginForm::fill(BrowserPage* page, Entries entries, QUrl loginUrl)
{
    if (!isSameOrigin(page->url(), loginUrl))
        co_return Outcome::Foreign;
    QJsonArray arguments;
    arguments.append(entries.userName);
    arguments.append(entries.password);
    arguments.append(entries.verificationCode);
    arguments.append(originOf(loginUrl));
    const QVariant outcome =
        co_await PageScript::call(page, QStringLiteral(":/portal/fillloginform.js"), arguments);
    if (outcome.toString() == QLatin1String("walked"))
        co_return Outcome::Walked;
    if (outcome.toString() == QLatin1String("foreign"))
        co_return Outcome::Foreign;
    co_return Outcome::Failed;
}

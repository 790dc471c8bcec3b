#include "loginform.h"

#include "browser/pagescript.h"

QCoro::Task<bool> LoginForm::fill(QWebEnginePage* page, Entries entries)
{
    QJsonArray arguments;
    arguments.append(entries.userName);
    arguments.append(entries.password);
    arguments.append(entries.verificationCode);
    const QVariant outcome =
        co_await PageScript::call(page, QStringLiteral(":/portal/fillloginform.js"), arguments);
    co_return outcome.toString() == QLatin1String("walked");
}

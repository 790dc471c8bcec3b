#include "loginpagecheck.h"

#include "browser/pagescript.h"
#include "checkreading.h"

#include <QJsonArray>
#include <QVariantMap>

QCoro::Task<std::optional<LoginPageCheck::Answer>> LoginPageCheck::ask(BrowserPage* loginPage,
                                                                       PortalWords words)
{
    const QJsonArray arguments = {words.toJson(), CheckReading::maxTexts,
                                  CheckReading::maxTextLength};
    const QVariantMap reply =
        (co_await PageScript::call(loginPage, QStringLiteral(":/portal/checkloginpage.js"),
                                   arguments))
            .toMap();
    if (reply.isEmpty())
        co_return std::nullopt;
    Answer answer;
    answer.settled = reply.value(QStringLiteral("settled")).toBool();
    const QVariantMap found = reply.value(QStringLiteral("found")).toMap();
    answer.hasUserNameBox = found.value(QStringLiteral("userName")).toBool();
    answer.hasPasswordBox = found.value(QStringLiteral("password")).toBool();
    answer.hasLoginButton = found.value(QStringLiteral("button")).toBool();
    answer.hasCodeBox = found.value(QStringLiteral("code")).toBool();
    for (const QVariant& inputReply : reply.value(QStringLiteral("inputs")).toList()) {
        const QVariantMap fields = inputReply.toMap();
        answer.inputs.append({fields.value(QStringLiteral("type")).toString(),
                              fields.value(QStringLiteral("id")).toString(),
                              fields.value(QStringLiteral("name")).toString()});
    }
    co_return answer;
}

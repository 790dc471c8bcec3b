#include "loginpagecheck.h"

#include "browser/pagescript.h"
#include "checkreading.h"
#include "elementfinder.h"

#include <QJsonArray>
#include <QVariantMap>

QCoro::Task<std::optional<LoginPageCheck::Answer>>
LoginPageCheck::ask(BrowserPage* loginPage, PortalWords words, bool needsVerificationCode)
{
    const QJsonArray arguments = {words.toJson(), needsVerificationCode, CheckReading::maxTexts,
                                  CheckReading::maxTextLength};
    const QVariantMap reply =
        (co_await PageScript::call(loginPage, QStringLiteral(":/portal/checkloginpage.js"),
                                   arguments, ElementFinder::helpersProposingPlaces()))
            .toMap();
    if (reply.isEmpty())
        co_return std::nullopt;
    Answer answer;
    answer.settled = reply.value(QStringLiteral("settled")).toBool();
    const QVariantMap found = reply.value(QStringLiteral("found")).toMap();
    answer.userNameBox = placeFindingOf(found.value(QStringLiteral("userName")).toString());
    answer.passwordBox = placeFindingOf(found.value(QStringLiteral("password")).toString());
    answer.loginButton = placeFindingOf(found.value(QStringLiteral("button")).toString());
    answer.codeBox = placeFindingOf(found.value(QStringLiteral("code")).toString());
    for (const QVariant& inputReply : reply.value(QStringLiteral("inputs")).toList()) {
        const QVariantMap fields = inputReply.toMap();
        answer.inputs.append({fields.value(QStringLiteral("type")).toString(),
                              fields.value(QStringLiteral("id")).toString(),
                              fields.value(QStringLiteral("name")).toString()});
    }
    answer.proposals = CheckProposal::listFrom(reply.value(QStringLiteral("proposals")));
    co_return answer;
}

#include "homepagecheck.h"

#include "browser/pagescript.h"
#include "browser/webaddress.h"
#include "checkreading.h"
#include "textmatch.h"

#include <QJsonArray>
#include <QVariantMap>

QCoro::Task<std::optional<HomePageCheck::Answer>>
HomePageCheck::ask(BrowserPage* homePage, PortalWords words, QUrl loginUrl)
{
    const QJsonArray arguments = {words.toJson(), WebAddress::originOf(loginUrl),
                                  loginUrl.path(QUrl::FullyEncoded), CheckReading::maxTexts,
                                  CheckReading::maxTextLength};
    const QVariantMap reply =
        (co_await PageScript::call(homePage, QStringLiteral(":/portal/checkhomepage.js"), arguments,
                                   TextMatch::helpers()))
            .toMap();
    if (reply.isEmpty())
        co_return std::nullopt;
    Answer answer;
    answer.settled = reply.value(QStringLiteral("settled")).toBool();
    answer.frameCount = reply.value(QStringLiteral("frameCount")).toInt();
    for (const QVariant& frameReply : reply.value(QStringLiteral("frames")).toList()) {
        const QVariantMap fields = frameReply.toMap();
        answer.frames.append({fields.value(QStringLiteral("address")).toString(),
                              fields.value(QStringLiteral("readable")).toBool(),
                              fields.value(QStringLiteral("holdsLink")).toBool(),
                              fields.value(QStringLiteral("offersSignIn")).toBool(),
                              fields.value(QStringLiteral("linkTexts")).toStringList()});
    }
    answer.proposals = CheckProposal::listFrom(reply.value(QStringLiteral("proposals")));
    co_return answer;
}

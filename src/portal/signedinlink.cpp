#include "signedinlink.h"

#include "browser/pagescript.h"
#include "portalmarkers.h"

QCoro::Task<bool> SignedInLink::isShown(BrowserPage* homePage)
{
    QJsonArray arguments;
    arguments.append(PortalMarkers::studyCourses);
    const QVariant shown =
        co_await PageScript::call(homePage, QStringLiteral(":/portal/signedinlink.js"), arguments);
    co_return shown.toBool();
}

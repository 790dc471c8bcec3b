#include "signedinlink.h"

#include "browser/browserpage.h"
#include "textmatch.h"

void SignedInLink::watch(BrowserPage* homePage, const PortalWords& words)
{
    homePage->setFrameWatch(QStringLiteral(":/portal/signedinlink.js"), {words.toJson()},
                            TextMatch::helpers());
}

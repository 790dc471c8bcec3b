#pragma once

#include "portalwords.h"

#include <qcoro/qcorotask.h>

class BrowserPage;

// The portal's sign, on its home page, that the user is signed in: a link of the signed-in
// frame that names the user's study courses.
class SignedInLink
{
public:
    static QCoro::Task<bool> ask(BrowserPage* homePage, PortalWords words);
};

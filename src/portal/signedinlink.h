#pragma once

#include "portalwords.h"

class BrowserPage;

// The portal's sign, on its home page, that the user is signed in: a link of the signed-in
// frame that names the user's study courses.
class SignedInLink
{
public:
    // Has the home page watch for the link, in each document it shows from now on: the page
    // tells whether the link is shown (BrowserPage::watchAnswered, true or false) once for each
    // document and again each time that changes, however often its frames reload.
    static void watch(BrowserPage* homePage, const PortalWords& words);
};

#pragma once

#include <qcoro/qcorotask.h>

class BrowserPage;

// The portal's sign, on its home page, that the user is signed in: a link of the fourth frame
// that names the user's study courses.
class SignedInLink
{
public:
    static QCoro::Task<bool> isShown(BrowserPage* homePage);
};

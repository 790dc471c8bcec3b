#pragma once

#include "portalwords.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

class BrowserPage;

// The portal's login form: one pass over the page in document order fills the user name,
// password and verification code boxes and presses the login button when the walk reaches it,
// each found from its setting by id (the code box by name), CSS selector or, the button, text:….
// The entries go only to a top-level document of the login page's origin.
class LoginForm
{
public:
    struct Entries {
        QString userName;
        QString password;
        QString verificationCode;
        // Whether the user typed the password for the login address now configured, rather than
        // having it shown again as remembered; the form does not look at it.
        bool passwordTyped = true;
    };

    enum class Outcome {
        Walked,  // the whole page was walked
        Foreign, // the page is not of the login page's origin: nothing was written
        Failed,  // the walk could not be made or ended early
    };

    static QCoro::Task<Outcome> ask(BrowserPage* page, PortalWords words, Entries entries,
                                    QUrl loginUrl);

    // Whether `url` is the login page at `loginUrl`: the same origin and path, any query. The
    // portal sends a visitor who is not signed in there.
    static bool isLoginPage(const QUrl& url, const QUrl& loginUrl);
};

#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class QWebEnginePage;

// The portal's login form: one pass over the page in document order fills the user name,
// password and verification code boxes and presses the login button when the walk reaches it.
class LoginForm
{
public:
    struct Entries {
        QString userName;
        QString password;
        QString verificationCode;
    };

    // Whether the pass walked the whole page; false when the page could not be walked.
    static QCoro::Task<bool> fill(QWebEnginePage* page, Entries entries);
};

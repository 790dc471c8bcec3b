#pragma once

#include "portalwords.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class BrowserPage;

// Which of the login form's boxes the login page holds, read for the check of the portal without
// changing anything: inputs compared by id (the code box by name) as the form's filling compares
// them. Never an input's value.
class LoginPageCheck
{
public:
    struct Input {
        QString type;
        QString id;
        QString name;
    };

    struct Answer {
        // False while the page is still loading.
        bool settled = false;
        bool hasUserNameBox = false;
        bool hasPasswordBox = false;
        bool hasLoginButton = false;
        bool hasCodeBox = false;
        // The page's first inputs, as many as CheckReading allows, for the person to pick from.
        QList<Input> inputs;
    };

    // nullopt when the page gave no answer.
    static QCoro::Task<std::optional<Answer>> ask(BrowserPage* loginPage, PortalWords words);
};

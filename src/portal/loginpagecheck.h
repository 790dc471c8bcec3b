#pragma once

#include "checkproposal.h"
#include "placefinding.h"
#include "portalwords.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class BrowserPage;

// Which of the login form's boxes and its button the login page holds, read for the check of the
// portal without changing anything: each found from its setting as the form's filling finds it,
// with proposals for those not found. Never an input's value.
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
        PlaceFinding userNameBox = PlaceFinding::Missing;
        PlaceFinding passwordBox = PlaceFinding::Missing;
        PlaceFinding loginButton = PlaceFinding::Missing;
        PlaceFinding codeBox = PlaceFinding::Missing;
        // The page's first inputs, as many as CheckReading allows, for the person to pick from.
        QList<Input> inputs;
        // For the places not found, from the page's visible elements.
        QList<CheckProposal> proposals;
    };

    // nullopt when the page gave no answer.
    // The code's box is proposed only where the portal asks for a code.
    static QCoro::Task<std::optional<Answer>> ask(BrowserPage* loginPage, PortalWords words,
                                                  bool needsVerificationCode);
};

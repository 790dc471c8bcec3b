#pragma once

#include "checkproposal.h"
#include "portalwords.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

class BrowserPage;

// What the home page shows of the signed-in link, read for the check of the portal without
// changing anything; the link is looked for as the study looks for it.
class HomePageCheck
{
public:
    struct Frame {
        QString address;
        // A frame of another origin cannot be read: then only its address is known.
        bool readable = false;
        bool holdsLink = false;
        // A link to the login page, or a password box: nobody is signed in.
        bool offersSignIn = false;
        QStringList linkTexts;
    };

    struct Answer {
        // False while the page or one of its frames is still loading.
        bool settled = false;
        int frameCount = 0;
        // The first frames, as many as CheckReading allows.
        QList<Frame> frames;
        // Once signed in, for a signed-in link not where the settings say.
        QList<CheckProposal> proposals;
    };

    // nullopt when the page gave no answer.
    static QCoro::Task<std::optional<Answer>> ask(BrowserPage* homePage, PortalWords words,
                                                  QUrl loginUrl);
};

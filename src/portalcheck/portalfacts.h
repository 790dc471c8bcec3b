#pragma once

#include "portal/homepagecheck.h"
#include "portal/lessonpagecheck.h"
#include "portal/loginpagecheck.h"

#include <QString>
#include <QUrl>
#include <optional>

// What a check of the portal saw on its home page, login page and lesson, before it is worded
// (PortalReportWriter). A page's answer is there only where the page was read: nullopt after a
// read means the page gave no answer.
struct PortalFacts {
    // A page as the check opened it.
    struct Visit {
        QUrl address;
        // Whether the check opened the page at all.
        bool opened = false;
        // Why the load failed; empty when the page came.
        QString failure;
        // The address the page shows, and the one its load asked for.
        QUrl shown;
        QUrl requested;
        // The portal sent the visitor to its login page: nobody is signed in.
        bool atLoginPage = false;

        bool hasLoaded() const { return opened && failure.isEmpty(); }
    };

    Visit home;
    std::optional<HomePageCheck::Answer> homePage;
    // The login page is not opened while `loginPageWithheld` says why.
    QString loginPageWithheld;
    Visit login;
    std::optional<LoginPageCheck::Answer> loginPage;
    // A lesson is not opened when none was given, or the address given is the login page.
    Visit lesson;
    std::optional<LessonPageCheck::Answer> lessonPage;
};

#pragma once

#include "portal/portalwords.h"
#include "portalfacts.h"
#include "portalreport.h"

// Words what a check of the portal saw, item by item, by the portal's words it looked for: each
// page, then what the program looks for there, found, missing or unchecked, with what the page
// holds instead for the person to pick from, and the pages' proposals for what is missing.
class PortalReportWriter
{
public:
    // The verification code's box counts only where the portal asks for a code.
    PortalReportWriter(PortalWords words, bool needsVerificationCode);

    PortalReport report(const PortalFacts& facts) const;

private:
    void addHomePage(PortalReport& report, const PortalFacts& facts) const;
    void addSignedInLink(PortalReport& report, const QString& link,
                         const HomePageCheck::Answer& answer) const;
    void addLoginPage(PortalReport& report, const PortalFacts& facts) const;
    // Each box unchecked for `uncheckedWhy`, or else found or missing as the page's `answer` says.
    void addLoginBoxes(PortalReport& report, const QString& uncheckedWhy,
                       const LoginPageCheck::Answer& answer = {}) const;
    void addLessonPage(PortalReport& report, const PortalFacts& facts) const;
    void addLesson(PortalReport& report, const QString& page, const PortalFacts::Visit& visit,
                   const LessonPageCheck::Answer& answer) const;
    QString nextChapterLink() const;

    PortalWords m_words;
    bool m_needsVerificationCode;
};

#pragma once

#include "portal/portalwords.h"
#include "portalfacts.h"
#include "portalreport.h"
#include "settings/portalsettings.h"

#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

class BrowserPage;
class QWebEngineProfile;

// Looks at the portal's home page, login page and a lesson for what the program looks for there,
// with the account's browsing data, and tells what it found (as PortalReportWriter words it). It
// only reads: each page opens in a silent page of its own that types, clicks and submits nothing
// and answers the page's dialogs Cancel, and every load and read is bounded in time, so a portal
// that is down ends the check with its error. A load cut short (by the page itself, or left for
// another load) is no failure: the check reads the document shown, or waits for the load that took
// its place.
class PortalCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultLoadBound = std::chrono::seconds(30);

    // Without a lesson address the lesson is not checked. The profile must outlive the check.
    PortalCheck(QWebEngineProfile* profile, const PortalSettings& settings,
                const PortalWords& words, const QUrl& lessonUrl = {}, QObject* parent = nullptr);

    // How long a page may take to load, and its frames to follow.
    void setLoadBound(std::chrono::milliseconds bound) { m_loadBound = bound; }
    // Asked just before the login page would be opened: why not to open it now (told with its
    // items, which go unchecked), or nothing to open it.
    void setLoginPageWithheld(std::function<QString()> reason)
    {
        m_loginPageWithheld = std::move(reason);
    }

    // Runs the check once; finished() gives its report.
    void start();

signals:
    void finished(const PortalReport& report);

private:
    QCoro::Task<> run();
    QCoro::Task<> visitHomePage(PortalFacts& facts);
    QCoro::Task<> visitLoginPage(PortalFacts& facts);
    QCoro::Task<> visitLesson(PortalFacts& facts);

    // Opens `url` in a new page and tells how its load went.
    QCoro::Task<PortalFacts::Visit> open(QUrl url);
    // Notes the address the page shows now.
    void lookWhereShown(PortalFacts::Visit& visit) const;

    QWebEngineProfile* m_profile;
    PortalSettings m_settings;
    PortalWords m_words;
    QUrl m_lessonUrl;
    std::chrono::milliseconds m_loadBound = defaultLoadBound;
    std::function<QString()> m_loginPageWithheld;
    BrowserPage* m_page = nullptr;
    // Whether the load asked for has ended, and its error if it failed.
    bool m_loadEnded = false;
    QString m_loadError;
};

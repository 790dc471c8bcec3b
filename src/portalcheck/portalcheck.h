#pragma once

#include "portal/portalwords.h"
#include "portalreport.h"
#include "settings/portalsettings.h"

#include <QJsonArray>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

class BrowserPage;
class QWebEngineProfile;

// Looks at the portal's home page, login page and a lesson for what the program looks for there,
// with the account's browsing data, and tells what it found. It only reads: each page opens in a
// silent page of its own that types, clicks and submits nothing and answers the page's dialogs
// Cancel, and every load and read is bounded in time, so a portal that is down ends the check with
// its error. A load cut short (by the page itself, or left for another load) is no failure: the
// check reads the document shown, or waits for the load that took its place.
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
    QCoro::Task<> checkHomePage(PortalReport& report);
    QCoro::Task<> checkLoginPage(PortalReport& report);
    QCoro::Task<> checkLesson(PortalReport& report);
    void addSignedInLink(PortalReport& report, const QString& link, int frameCount,
                         const QVariantList& frames) const;
    // Each box unchecked for `uncheckedWhy`, or else found or missing as the page's `answer` says.
    void addLoginBoxes(PortalReport& report, const QString& uncheckedWhy,
                       const QVariantMap& answer = {}) const;
    void addLesson(PortalReport& report, const QString& page, const QVariantMap& answer) const;
    bool isLoginPage(const QUrl& url) const;
    // That the page has loaded, and where it went if not to the address asked for.
    QString loaded() const;
    QString nextChapterLink() const;
    QStringList prompts() const;

    // Opens `url` in a new page and gives the load's error, empty when the page came.
    QCoro::Task<QString> open(QUrl url);
    // Calls the page script until it says the page has settled, or the load bound has passed.
    QCoro::Task<QVariantMap> read(QString resource, QJsonArray arguments, QStringList helpers = {});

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

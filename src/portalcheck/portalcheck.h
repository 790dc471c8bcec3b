#pragma once

#include "portal/portalwords.h"
#include "portalreport.h"
#include "settings/portalsettings.h"

#include <QJsonArray>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <qcoro/qcorotask.h>

class BrowserPage;
class QWebEngineProfile;

// Looks at the portal's home page, login page and a lesson for what the program looks for there,
// with the account's browsing data, and tells what it found. It only reads: each page opens in a
// silent page of its own that types, clicks and submits nothing, and every load and read is
// bounded in time, so a portal that is down ends the check with its error.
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
    QCoro::Task<QVariantMap> read(QString resource, QJsonArray arguments);

    QWebEngineProfile* m_profile;
    PortalSettings m_settings;
    PortalWords m_words;
    QUrl m_lessonUrl;
    std::chrono::milliseconds m_loadBound = defaultLoadBound;
    BrowserPage* m_page = nullptr;
    QString m_loadError;
};

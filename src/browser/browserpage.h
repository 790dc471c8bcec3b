#pragma once

#include "crashrecovery.h"
#include "loadfailure.h"
#include "pagedocuments.h"
#include "pagehealth.h"
#include "pagepolicy.h"

#include <QJsonArray>
#include <QWebEnginePage>
#include <chrono>
#include <functional>

// The page of a browser view, and the boundary between a page the program does not control and
// the program. It is made of three parts: its policy (PagePolicy: where it may go, its dialogs,
// permissions, certificates and new windows), its documents (PageDocuments: the program's
// injected reports, the only messages of a page the program hears, and the frame watch) and its
// health (PageHealth: failed loads, hung and crashed processes and their recovery).
class BrowserPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using Clock = PageHealth::Clock;
    using FramePath = PageDocuments::FramePath;
    using DocumentReports = PageDocuments::DocumentReports;
    using SilentAnswers = PagePolicy::SilentAnswers;
    using NewWindow = PagePolicy::NewWindow;

    explicit BrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // See PageDocuments.
    void setDocumentReports(DocumentReports reports) { m_documents->setDocumentReports(reports); }
    void setOriginReadFromTop(const QString& origin) { m_documents->setOriginReadFromTop(origin); }
    void setFrameWatch(const QString& checkResource, const QJsonArray& checkArguments,
                       const QStringList& checkHelpers = {})
    {
        m_documents->setFrameWatch(checkResource, checkArguments, checkHelpers);
    }
    static QString reportSecret() { return PageDocuments::reportSecret(); }
    bool isLoaded() const { return m_documents->isLoaded(); }
    int finishedLoads() const { return m_documents->finishedLoads(); }

    // See PagePolicy.
    void setSilent(bool silent, SilentAnswers answers = SilentAnswers::Agree)
    {
        m_policy->setSilent(silent, answers);
    }
    void setNewWindowHandler(std::function<QWebEnginePage*(const NewWindow&)> handler)
    {
        m_policy->setNewWindowHandler(std::move(handler));
    }
    void setMediaPlaysUnasked(bool unasked) { m_policy->setMediaPlaysUnasked(unasked); }

    // See PageHealth.
    void setHangBound(std::chrono::milliseconds bound) { m_health->setHangBound(bound); }
    void callAnswered() { m_health->callAnswered(); }
    void callUnanswered(Clock::time_point sentAt) { m_health->callUnanswered(sentAt); }
    void setCrashRecoveryTiming(const CrashRecovery::Timing& timing)
    {
        m_health->setCrashRecoveryTiming(timing);
    }
    void recover() { m_health->recover(); }

signals:
    // The top-level document or one of its frames has finished loading, showing `url`; comes
    // once per frame. `framedIn` lists the origins of the documents a frame lies in, nearest
    // first; it is empty for the top document. `referrer` is the address of the document whose
    // navigation brought this one, as far as the engine tells (often its origin only); empty when
    // none did or the page asked for no referrer. A failed load (the engine's error page) is no
    // document: it comes as loadEnded only.
    void documentComplete(const QUrl& url, bool isTopDocument, const QStringList& framedIn,
                          const QUrl& referrer, const BrowserPage::FramePath& framePath);
    // The frame watch's check answered anew (see setFrameWatch).
    void watchAnswered(const QVariant& answer);
    // A load of the top document (`framePath` empty) or of a frame's ended: `failure` tells why it
    // failed (a network error, an HTTP error status), and is none when the document loaded.
    void loadEnded(const BrowserPage::FramePath& framePath, const LoadFailure& failure);
    // The page asked to close its window.
    void windowClosing();
    // The page's process ended unexpectedly; the page is reloaded in `reloadIn`.
    void recovering(std::chrono::milliseconds reloadIn);
    // The page's process ended for the third time within ten minutes, or again since, each time
    // within a minute of the page's reload; the page is reloaded in `reloadIn`.
    void keepsCrashing(std::chrono::milliseconds reloadIn);
    // A page that kept crashing has run a minute since its reload.
    void steadyAgain();
    // The page stopped answering; its process was sent the signal that ends it.
    void hung();
    // A connection was refused for its certificate.
    void certificateRefused(const QString& host);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    PagePolicy* m_policy;
    PageDocuments* m_documents;
    PageHealth* m_health;
};

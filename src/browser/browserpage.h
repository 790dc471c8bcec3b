#pragma once

#include "crashrecovery.h"

#include <QJsonArray>
#include <QList>
#include <QWebEnginePage>
#include <chrono>
#include <functional>
#include <optional>

// The page of a browser view, and the boundary between a page the program does not control and
// the program. When silent it never shows a dialog of its own: alerts are dismissed,
// confirmations and leave-page questions answered OK, prompts get their default text; or, for a
// page that must change nothing, each is answered as a person who cancels it would. It goes
// only to web pages, refuses every permission a page asks for and every bad certificate, and
// hears only the reports of the program's own injected scripts, which carry a secret made at
// start that no page can read. It keeps count of the program's calls that the page left
// unanswered and ends the page's process when it stops answering; a page whose process ended comes
// back by itself.
class QJsonObject;
class QWebEngineLoadingInfo;

class BrowserPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    // Where a document lies: its index among its parent's frames at each level, from the top;
    // empty for the top document.
    using FramePath = QList<int>;

    // How long a page may answer nothing before it counts as hung: a page that works for half a
    // minute is busy, not dead.
    static constexpr std::chrono::milliseconds defaultHangBound = std::chrono::seconds(60);

    explicit BrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // Which documents the page reports as they complete: every one, frames at any depth included,
    // each with what it is (documentComplete); or the top document alone, which costs the frames'
    // documents nothing (for a page whose frames reload every few seconds).
    enum class DocumentReports { EveryDocument, TopDocument };
    void setDocumentReports(DocumentReports reports);

    // Leaves the documents of `origin` (as WebAddress::originOf gives it; empty for none) without
    // reports of their own, and reads them from the top document instead, once it has loaded and
    // after each load of a frame. The engine's running of the program's scripts in every document
    // costs a page whose frames navigate every few seconds memory and processor time that reading
    // them from the top does not. They are reported as every other document, with two limits: a
    // top document of that origin tells of its close requests from its load on, and a frame's
    // document of that origin framed in another origin's document is found at the next load of a
    // frame; under a top document of another origin they go unreported.
    void setOriginReadFromTop(const QString& origin);

    // Watches each top document with a check, a page script (`checkResource`, applied to
    // `checkArguments` after `checkHelpers`, as PageScript::applied gives them) run in the top
    // document once it has loaded and after each load of one of its own frames: the page tells
    // watchAnswered when the answer differs from the last one told for the document, and nothing
    // while it stays. The document shown now, if the page has begun to show any, takes the check at
    // once and tells its answer; a second watch replaces the first.
    void setFrameWatch(const QString& checkResource, const QJsonArray& checkArguments,
                       const QStringList& checkHelpers = {});

    // The secret every report of the program's injected scripts starts with.
    static QString reportSecret();

    // True from the end of a load until the next load starts or the page's process ends. A load
    // that the engine drops after it started still ends, so this never stays false for good.
    bool isLoaded() const { return m_loaded; }
    // How many loads of the top-level document have ended, so a caller can wait for the next.
    int finishedLoads() const { return m_finishedLoads; }
    // How a silent page answers the dialogs it does not show.
    enum class SilentAnswers {
        Agree,  // OK, and a prompt's default text
        Cancel, // Cancel, stay on the page, and no text for a prompt
    };
    void setSilent(bool silent, SilentAnswers answers = SilentAnswers::Agree)
    {
        m_silent = silent;
        m_silentAnswers = answers;
    }

    // A window a page asked for: its address, and whether a person's click or key asked.
    struct NewWindow {
        QUrl url;
        bool userInitiated = false;
    };
    // Decides the page a window of this page opens in; none refuses the window.
    void setNewWindowHandler(std::function<QWebEnginePage*(const NewWindow&)> handler);

    void setHangBound(std::chrono::milliseconds bound) { m_hangBound = bound; }

    // What the page's calls tell about its process: an answer shows it alive; a call sent at
    // `sentAt` that timed out shows it silent since then at least, and hung once it has been
    // silent for the hang bound.
    void callAnswered();
    void callUnanswered(Clock::time_point sentAt);

    // How soon a page whose process ended is loaded again, and when its crashes are told.
    void setCrashRecoveryTiming(const CrashRecovery::Timing& timing);
    // Loads the page again: after its process ended, or after a failed load.
    void recover();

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
    // failed (a network error, an HTTP error status), and is empty when the document loaded.
    void loadEnded(const BrowserPage::FramePath& framePath, const QString& failure);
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
    void installInjectedScripts();
    void installDocumentReports();
    void readDocumentsFromTop();
    void removeScripts(const QString& name);
    void onInjectedScriptReport(const QString& report);
    void onDocumentReport(const QJsonObject& document);
    void onLoadingChanged(const QWebEngineLoadingInfo& loading);
    void onRenderProcessTerminated(RenderProcessTerminationStatus status);
    void denyPermissions();
    void openNewWindow(QWebEngineNewWindowRequest& request);

    DocumentReports m_documentReports = DocumentReports::EveryDocument;
    QString m_originReadFromTop;
    bool m_loaded = false;
    bool m_hasBegunLoading = false;
    int m_finishedLoads = 0;
    bool m_silent = false;
    SilentAnswers m_silentAnswers = SilentAnswers::Agree;
    // Whether the top-level document is the answer to a form, which a reload would send again.
    bool m_answersForm = false;
    std::optional<Clock::time_point> m_silentSince;
    std::chrono::milliseconds m_hangBound = defaultHangBound;
    CrashRecovery* m_crashRecovery;
    std::function<QWebEnginePage*(const NewWindow&)> m_newWindowHandler;
};

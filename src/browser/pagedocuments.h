#pragma once

#include "loadfailure.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QJsonObject;
class QWebEnginePage;

// The documents a page shows, as the program hears of them. The program's injected scripts
// report each document as it completes and the top document's close requests, and a watch checks
// the top document after each load of its frames; their reports carry a secret made at start that
// no page can read, and they are the only messages of a page the program hears.
class PageDocuments : public QObject
{
    Q_OBJECT

public:
    // Where a document lies: its index among its parent's frames at each level, from the top;
    // empty for the top document.
    using FramePath = QList<int>;

    explicit PageDocuments(QWebEnginePage* page);

    // The secret every report of the program's injected scripts starts with.
    static QString reportSecret();

    // True from the end of a load until the next load starts or the page's process ends. A load
    // that the engine drops after it started still ends, so this never stays false for good.
    bool isLoaded() const { return m_loaded; }
    // How many loads of the top-level document have ended, so a caller can wait for the next.
    int finishedLoads() const { return m_finishedLoads; }

    // Which documents the page reports as they complete: every one, frames at any depth included,
    // each with what it is (documentComplete); or the top document alone (for a page whose frames
    // reload every few seconds).
    enum class DocumentReports { EveryDocument, TopDocument };
    void setDocumentReports(DocumentReports reports);

    // Leaves the documents of `origin` (as WebAddress::originOf gives it; empty for none) without
    // reports of their own, and reads them from the top document instead, once it has loaded and
    // after each load of a frame (docs/performance.md tells why). They are reported as every
    // other document, with two limits: a top document of that origin tells of its close requests
    // from its load on, and a frame's document of that origin framed in another origin's document
    // is found at the next load of a frame; under a top document of another origin they go
    // unreported.
    void setOriginReadFromTop(const QString& origin);

    // Watches each top document with a check, a page script (`checkResource`, applied to
    // `checkArguments` after `checkHelpers`, as PageScript::applied gives them) run in the top
    // document once it has loaded and after each load of one of its own frames: the page tells
    // watchAnswered when the answer differs from the last one told for the document, and nothing
    // while it stays. The document shown now, if the page has begun to show any, takes the check at
    // once and tells its answer; a second watch replaces the first.
    void setFrameWatch(const QString& checkResource, const QJsonArray& checkArguments,
                       const QStringList& checkHelpers = {});

    // A console message of the page: a report of the program's scripts is heard, anything else
    // goes nowhere.
    void consoleMessage(const QString& message);

signals:
    // See BrowserPage::documentComplete.
    void documentComplete(const QUrl& url, bool isTopDocument, const QStringList& framedIn,
                          const QUrl& referrer, const PageDocuments::FramePath& framePath);
    // The frame watch's check answered anew (see setFrameWatch).
    void watchAnswered(const QVariant& answer);
    // A frame's document (never the top one, which the engine tells of) ended its load.
    void frameLoadEnded(const PageDocuments::FramePath& framePath, const LoadFailure& failure);
    // The top document asked to close its window.
    void windowClosing();

private:
    void installDocumentReports();
    void readDocumentsFromTop();
    void removeScripts(const QString& name);
    void onReport(const QString& report);
    void onDocumentReport(const QJsonObject& document);

    QWebEnginePage* m_page;
    DocumentReports m_documentReports = DocumentReports::EveryDocument;
    QString m_originReadFromTop;
    bool m_loaded = false;
    bool m_hasBegunLoading = false;
    int m_finishedLoads = 0;
};

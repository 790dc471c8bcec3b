#include "pagedocuments.h"

#include "pagescript.h"
#include "webaddress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>

namespace
{

const QString documentCompleteScript = QStringLiteral("ombrix-document-complete");
const QString windowCloseScript = QStringLiteral("ombrix-window-close");
const QString frameWatchScript = QStringLiteral("ombrix-frame-watch");

// The code of one of the program's report scripts, applied to the secret its reports carry and
// to `arguments`.
QString reportCode(const QString& resource, const QJsonArray& arguments = {})
{
    QJsonArray applied{PageDocuments::reportSecret()};
    for (const QJsonValue& argument : arguments)
        applied.append(argument);
    return PageScript::applied(resource, applied);
}

// `reporter` (a report script's code that takes a document's description) given the description.
QString describing(const QString& reporter)
{
    return reporter + QLatin1Char('(') +
           PageScript::functionOf(QStringLiteral(":/browser/describedocument.js")) +
           QLatin1Char(')');
}

// The lines that keep an injected script out of the documents of `origin`.
QString leavingOut(const QString& origin)
{
    if (origin.isEmpty())
        return {};
    return QStringLiteral("// ==UserScript==\n// @exclude %1/*\n// ==/UserScript==\n").arg(origin);
}

// One of the program's report scripts, run in the isolated world.
QWebEngineScript reportScript(const QString& name, const QString& code,
                              QWebEngineScript::InjectionPoint injectionPoint, bool runsOnSubFrames)
{
    QWebEngineScript script = PageScript::injected(name, code);
    script.setInjectionPoint(injectionPoint);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(runsOnSubFrames);
    return script;
}

} // namespace

PageDocuments::PageDocuments(QWebEnginePage* page) : QObject(page), m_page(page)
{
    QWebEngineScript requestClose =
        PageScript::injected(QStringLiteral("ombrix-request-close"),
                             PageScript::applied(QStringLiteral(":/browser/requestclose.js")));
    requestClose.setInjectionPoint(QWebEngineScript::DocumentCreation);
    requestClose.setWorldId(QWebEngineScript::MainWorld);
    requestClose.setRunsOnSubFrames(false);
    m_page->scripts().insert(requestClose);
    installDocumentReports();
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_loaded = false;
        m_hasBegunLoading = true;
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        m_loaded = true;
        ++m_finishedLoads;
        readDocumentsFromTop();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { m_loaded = false; });
}

QString PageDocuments::reportSecret()
{
    static const QString secret = [] {
        quint64 words[2];
        QRandomGenerator::system()->fillRange(words);
        return QString::number(words[0], 16) + QString::number(words[1], 16);
    }();
    return secret;
}

void PageDocuments::setDocumentReports(DocumentReports reports)
{
    m_documentReports = reports;
    installDocumentReports();
}

void PageDocuments::setOriginReadFromTop(const QString& origin)
{
    if (origin == m_originReadFromTop)
        return;
    m_originReadFromTop = origin;
    installDocumentReports();
    // The document shown now kept the scripts it was loaded with: it is read from the top too.
    if (m_loaded)
        readDocumentsFromTop();
}

// Load events of the engine concern the top-level document only; these scripts report the
// documents of its frames as well, and the top document's close requests.
void PageDocuments::installDocumentReports()
{
    removeScripts(documentCompleteScript);
    removeScripts(windowCloseScript);
    const QString leftOut = leavingOut(m_originReadFromTop);
    m_page->scripts().insert(
        {reportScript(windowCloseScript,
                      leftOut + reportCode(QStringLiteral(":/browser/reportwindowclose.js")),
                      QWebEngineScript::DocumentCreation, false),
         reportScript(documentCompleteScript,
                      leftOut + describing(reportCode(
                                    QStringLiteral(":/browser/reportdocumentcomplete.js"))),
                      QWebEngineScript::DocumentReady,
                      m_documentReports == DocumentReports::EveryDocument)});
}

// The top document's load is where the engine tells of the page; the reader then hears its
// frames' loads by itself.
void PageDocuments::readDocumentsFromTop()
{
    if (m_originReadFromTop.isEmpty() || WebAddress::originOf(m_page->url()) != m_originReadFromTop)
        return;
    m_page->runJavaScript(reportCode(QStringLiteral(":/browser/reportwindowclose.js")) +
                              QStringLiteral(";\n") +
                              describing(reportCode(QStringLiteral(":/browser/readdocuments.js"),
                                                    {m_originReadFromTop})),
                          QWebEngineScript::ApplicationWorld);
}

// Every document to come gets the watch as it is created; the one shown now, if any, takes the
// new check at once. A page that has shown nothing yet is left alone: a call would make the
// engine set it up before its first load, ahead of the window's first showing.
void PageDocuments::setFrameWatch(const QString& checkResource, const QJsonArray& checkArguments,
                                  const QStringList& checkHelpers)
{
    const QString code =
        reportCode(QStringLiteral(":/browser/watchframes.js")) + QLatin1Char('(') +
        PageScript::deferred(PageScript::applied(checkResource, checkArguments, checkHelpers)) +
        QLatin1Char(')');
    removeScripts(frameWatchScript);
    m_page->scripts().insert(
        reportScript(frameWatchScript, code, QWebEngineScript::DocumentCreation, false));
    if (m_hasBegunLoading)
        m_page->runJavaScript(code, QWebEngineScript::ApplicationWorld);
}

void PageDocuments::removeScripts(const QString& name)
{
    for (const QWebEngineScript& script : m_page->scripts().find(name))
        m_page->scripts().remove(script);
}

// The source a message claims is no proof of anything: a page can name its own script after the
// program's. Only the secret is.
void PageDocuments::consoleMessage(const QString& message)
{
    const QString prefix = reportSecret() + QLatin1Char(' ');
    if (message.startsWith(prefix))
        onReport(message.mid(prefix.size()));
}

void PageDocuments::onReport(const QString& report)
{
    const QString documentComplete = QStringLiteral("document-complete ");
    const QString watch = QStringLiteral("watch ");
    if (report.startsWith(documentComplete))
        onDocumentReport(
            QJsonDocument::fromJson(report.mid(documentComplete.size()).toUtf8()).object());
    else if (report.startsWith(watch))
        emit watchAnswered(
            QJsonDocument::fromJson(report.mid(watch.size()).toUtf8()).array().at(0).toVariant());
    else if (report == QLatin1String("window-closing"))
        emit windowClosing();
}

// The top document's own load is told by the engine, with its HTTP status; a frame's only here.
void PageDocuments::onDocumentReport(const QJsonObject& document)
{
    const bool isTop = document.value(QStringLiteral("top")).toBool();
    const bool failed = document.value(QStringLiteral("failed")).toBool();
    FramePath framePath;
    for (const QJsonValue& index : document.value(QStringLiteral("framePath")).toArray())
        framePath << index.toInt();
    if (!isTop)
        emit frameLoadEnded(framePath,
                            failed ? LoadFailure{LoadFailure::Kind::FrameFailed} : LoadFailure{});
    if (failed)
        return;
    QStringList framedIn;
    for (const QJsonValue& origin : document.value(QStringLiteral("framedIn")).toArray())
        framedIn << origin.toString();
    emit this->documentComplete(
        QUrl(document.value(QStringLiteral("url")).toString()), isTop, framedIn,
        QUrl(document.value(QStringLiteral("referrer")).toString()), framePath);
}

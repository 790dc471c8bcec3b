#include "browserpage.h"

#include "pagescript.h"
#include "renderprocess.h"
#include "webaddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <qtwebenginecoreversion.h>

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace
{

using namespace std::chrono_literals;

// Pages reach the web; what a page runs inside itself (inline frames, blobs, srcdoc) stays its
// own business. Anything else (mail, files, other programs' schemes) is never opened.
bool isAllowedNavigation(const QUrl& url, bool isMainFrame)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (scheme == QLatin1String("about"))
        return url.path() == QLatin1String("blank") ||
               (!isMainFrame && url.path() == QLatin1String("srcdoc"));
    if (isMainFrame)
        return false;
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
           scheme == QLatin1String("javascript");
}

// The network errors a night brings, in the user's words; the engine's number for the rest.
QString networkFailureOf(int errorCode)
{
    switch (errorCode) {
    case -7:
    case -118:
        return QStringLiteral("连接超时");
    case -21:
        return QStringLiteral("网络已变化");
    case -100:
    case -101:
        return QStringLiteral("连接中断");
    case -102:
        return QStringLiteral("连接被拒绝");
    case -105:
        return QStringLiteral("找不到主机");
    case -106:
        return QStringLiteral("网络已断开");
    case -109:
        return QStringLiteral("地址无法访问");
    case -324:
        return QStringLiteral("服务器没有返回数据");
    default:
        return QStringLiteral("网络错误 %1").arg(errorCode);
    }
}

// Why the engine could not load a document, in the user's words.
QString failureOf(const QWebEngineLoadingInfo& loading)
{
    switch (loading.errorDomain()) {
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return QStringLiteral("服务器答复 HTTP %1").arg(loading.errorCode());
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return QStringLiteral("找不到主机");
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return QStringLiteral("证书无效");
    default:
        return networkFailureOf(loading.errorCode());
    }
}

// A load that the user or the program left for another is not a failure of the portal.
constexpr int abortedLoad = -3;

const QString documentCompleteScript = QStringLiteral("ombrix-document-complete");
const QString windowCloseScript = QStringLiteral("ombrix-window-close");
const QString frameWatchScript = QStringLiteral("ombrix-frame-watch");

// The code of one of the program's report scripts, applied to the secret its reports carry and
// to `arguments`.
QString reportCode(const QString& resource, const QJsonArray& arguments = {})
{
    QJsonArray applied{BrowserPage::reportSecret()};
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

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), m_crashRecovery(new CrashRecovery(this))
{
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    denyPermissions();
    installInjectedScripts();
    connect(this, &QWebEnginePage::windowCloseRequested, this, &BrowserPage::windowClosing);
    connect(this, &QWebEnginePage::newWindowRequested, this, &BrowserPage::openNewWindow);
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            &BrowserPage::onRenderProcessTerminated);
    connect(m_crashRecovery, &CrashRecovery::troubleEnded, this, &BrowserPage::steadyAgain);
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        m_loaded = false;
        m_hasBegunLoading = true;
    });
    connect(this, &QWebEnginePage::loadFinished, this, [this] {
        m_loaded = true;
        ++m_finishedLoads;
        readDocumentsFromTop();
    });
    connect(this, &QWebEnginePage::loadingChanged, this, &BrowserPage::onLoadingChanged);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_loaded = false;
        m_silentSince.reset();
    });
    connect(this, &QWebEnginePage::certificateError, this,
            [this](QWebEngineCertificateError error) {
                error.rejectCertificate();
                emit certificateRefused(error.url().host());
            });
}

void BrowserPage::installInjectedScripts()
{
    QWebEngineScript requestClose =
        PageScript::injected(QStringLiteral("ombrix-request-close"),
                             PageScript::applied(QStringLiteral(":/browser/requestclose.js")));
    requestClose.setInjectionPoint(QWebEngineScript::DocumentCreation);
    requestClose.setWorldId(QWebEngineScript::MainWorld);
    requestClose.setRunsOnSubFrames(false);
    scripts().insert(requestClose);
    installDocumentReports();
}

void BrowserPage::setDocumentReports(DocumentReports reports)
{
    m_documentReports = reports;
    installDocumentReports();
}

void BrowserPage::setOriginReadFromTop(const QString& origin)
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
void BrowserPage::installDocumentReports()
{
    removeScripts(documentCompleteScript);
    removeScripts(windowCloseScript);
    const QString leftOut = leavingOut(m_originReadFromTop);
    scripts().insert(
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
void BrowserPage::readDocumentsFromTop()
{
    if (m_originReadFromTop.isEmpty() || WebAddress::originOf(url()) != m_originReadFromTop)
        return;
    runJavaScript(reportCode(QStringLiteral(":/browser/reportwindowclose.js")) +
                      QStringLiteral(";\n") +
                      describing(reportCode(QStringLiteral(":/browser/readdocuments.js"),
                                            {m_originReadFromTop})),
                  QWebEngineScript::ApplicationWorld);
}

// Every document to come gets the watch as it is created; the one shown now, if any, takes the
// new check at once. A page that has shown nothing yet is left alone: a call would make the
// engine set it up before its first load, ahead of the window's first showing.
void BrowserPage::setFrameWatch(const QString& checkResource, const QJsonArray& checkArguments,
                                const QStringList& checkHelpers)
{
    const QString code =
        reportCode(QStringLiteral(":/browser/watchframes.js")) + QLatin1Char('(') +
        PageScript::deferred(PageScript::applied(checkResource, checkArguments, checkHelpers)) +
        QLatin1Char(')');
    removeScripts(frameWatchScript);
    scripts().insert(
        reportScript(frameWatchScript, code, QWebEngineScript::DocumentCreation, false));
    if (m_hasBegunLoading)
        runJavaScript(code, QWebEngineScript::ApplicationWorld);
}

void BrowserPage::removeScripts(const QString& name)
{
    for (const QWebEngineScript& script : scripts().find(name))
        scripts().remove(script);
}

void BrowserPage::onInjectedScriptReport(const QString& report)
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
void BrowserPage::onDocumentReport(const QJsonObject& document)
{
    const bool isTop = document.value(QStringLiteral("top")).toBool();
    const bool failed = document.value(QStringLiteral("failed")).toBool();
    FramePath framePath;
    for (const QJsonValue& index : document.value(QStringLiteral("framePath")).toArray())
        framePath << index.toInt();
    if (!isTop)
        emit loadEnded(framePath, failed ? QStringLiteral("页面未能打开") : QString());
    if (failed)
        return;
    QStringList framedIn;
    for (const QJsonValue& origin : document.value(QStringLiteral("framedIn")).toArray())
        framedIn << origin.toString();
    emit this->documentComplete(
        QUrl(document.value(QStringLiteral("url")).toString()), isTop, framedIn,
        QUrl(document.value(QStringLiteral("referrer")).toString()), framePath);
}

void BrowserPage::onLoadingChanged(const QWebEngineLoadingInfo& loading)
{
    if (loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        emit loadEnded({}, QString());
    else if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
             loading.errorCode() != abortedLoad)
        emit loadEnded({}, failureOf(loading));
}

// A page whose process was killed, ran out of memory, crashed or hung comes back by itself, so an
// unattended lesson goes on. The engine must not be asked to reload from within its signal.
void BrowserPage::onRenderProcessTerminated(RenderProcessTerminationStatus status)
{
    if (status == NormalTerminationStatus)
        return;
    const CrashRecovery::Reload reload = m_crashRecovery->crashed();
    emit recovering(reload.delay);
    if (reload.isTrouble)
        emit keepsCrashing(reload.delay);
    QTimer::singleShot(reload.delay, this, [this] {
        m_crashRecovery->reloaded();
        recover();
    });
}

// Camera, microphone, location, notifications, screen capture, clipboard: a page studied
// unattended has no one to ask, so every request is denied at once instead of left pending.
void BrowserPage::denyPermissions()
{
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this,
            [](QWebEnginePermission permission) { permission.deny(); });
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
#endif
}

QString BrowserPage::reportSecret()
{
    static const QString secret = [] {
        quint64 words[2];
        QRandomGenerator::system()->fillRange(words);
        return QString::number(words[0], 16) + QString::number(words[1], 16);
    }();
    return secret;
}

void BrowserPage::setNewWindowHandler(std::function<QWebEnginePage*(const NewWindow&)> handler)
{
    m_newWindowHandler = std::move(handler);
}

// A window that no page takes is refused: the engine then asks createWindow(), which opens none.
void BrowserPage::openNewWindow(QWebEngineNewWindowRequest& request)
{
    QWebEnginePage* target =
        m_newWindowHandler ? m_newWindowHandler({request.requestedUrl(), request.isUserInitiated()})
                           : nullptr;
    // Handing a page its own window back would replace the page that asked.
    if (target && target != this)
        request.openIn(target);
}

void BrowserPage::callAnswered()
{
    m_silentSince.reset();
}

void BrowserPage::callUnanswered(Clock::time_point sentAt)
{
    if (!m_silentSince || sentAt < *m_silentSince)
        m_silentSince = sentAt;
    if (Clock::now() - *m_silentSince < m_hangBound)
        return;
    m_silentSince.reset();
    // The engine has no call that ends a page's process; the process is ours to end all the same.
    // Its end then comes back as renderProcessTerminated, and every page it served recovers. The
    // number the engine gives is checked to be one of its render processes first: never the
    // program's own, nor one that took a number freed meanwhile. Only a process really ended is
    // told as such.
    if (RenderProcess::end(renderProcessPid()))
        emit hung();
}

void BrowserPage::setCrashRecoveryTiming(const CrashRecovery::Timing& timing)
{
    m_crashRecovery->setTiming(timing);
}

// A page that answered a form is fetched again by its address rather than sent again: a portal
// may take a second sign-in or answer as a new one. Other pages reload as they are, which keeps a
// frameset's frames where they were.
void BrowserPage::recover()
{
    if (m_answersForm)
        load(url());
    else
        triggerAction(QWebEnginePage::Reload);
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isAllowedNavigation(url, isMainFrame))
        return false;
    if (isMainFrame && type != NavigationTypeRedirect && type != NavigationTypeReload)
        m_answersForm = type == NavigationTypeFormSubmitted;
    return true;
}

void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    if (!m_silent)
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

// The engine asks its leave-page questions here as well.
bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    if (!m_silent)
        return QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
    return m_silentAnswers == SilentAnswers::Agree;
}

bool BrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                   const QString& defaultValue, QString* result)
{
    if (!m_silent)
        return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
    if (m_silentAnswers == SilentAnswers::Cancel)
        return false;
    *result = defaultValue;
    return true;
}

// The source a message claims is no proof of anything: a page can name its own script after the
// program's. Only the secret is. A page's own messages go nowhere: the engine's default would
// print whatever a page likes, as often as it likes, on the program's error output.
void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                           int, const QString&)
{
    const QString prefix = reportSecret() + QLatin1Char(' ');
    if (message.startsWith(prefix))
        onInjectedScriptReport(message.mid(prefix.size()));
}

#include "browserview.h"

#include "browserpage.h"
#include "pagescript.h"

#include <QJsonArray>
#include <QTimer>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

BrowserView::BrowserView(const QString& objectName, QWebEngineProfile* profile, QWidget* parent)
    : QWebEngineView(parent), m_page(new BrowserPage(profile, this))
{
    setObjectName(objectName);
    setPage(m_page);
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    installInjectedScripts();

    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &BrowserView::windowClosing);
    connect(m_page, &BrowserPage::injectedScriptReport, this, &BrowserView::onInjectedScriptReport);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            &BrowserView::onRenderProcessTerminated);
}

bool BrowserView::isLoaded() const
{
    return m_page->isLoaded();
}

void BrowserView::setSilent(bool silent)
{
    m_page->setSilent(silent);
}

void BrowserView::setNewWindowHandler(std::function<BrowserView*()> handler)
{
    m_page->setNewWindowHandler([handler = std::move(handler)]() -> QWebEnginePage* {
        BrowserView* target = handler();
        return target ? target->page() : nullptr;
    });
}

void BrowserView::installInjectedScripts()
{
    const QJsonArray secret = {BrowserPage::reportSecret()};
    // Load events of the engine concern the top-level document only; this script reports every
    // document, frames included, once it has loaded.
    QWebEngineScript documentComplete =
        PageScript::injected(QStringLiteral("ombrix-document-complete"),
                             QStringLiteral(":/browser/reportdocumentcomplete.js"), secret);
    documentComplete.setInjectionPoint(QWebEngineScript::DocumentReady);
    documentComplete.setWorldId(QWebEngineScript::ApplicationWorld);
    documentComplete.setRunsOnSubFrames(true);

    QWebEngineScript requestClose = PageScript::injected(
        QStringLiteral("ombrix-request-close"), QStringLiteral(":/browser/requestclose.js"));
    requestClose.setInjectionPoint(QWebEngineScript::DocumentCreation);
    requestClose.setWorldId(QWebEngineScript::MainWorld);
    requestClose.setRunsOnSubFrames(false);

    QWebEngineScript windowClose =
        PageScript::injected(QStringLiteral("ombrix-window-close"),
                             QStringLiteral(":/browser/reportwindowclose.js"), secret);
    windowClose.setInjectionPoint(QWebEngineScript::DocumentCreation);
    windowClose.setWorldId(QWebEngineScript::ApplicationWorld);
    windowClose.setRunsOnSubFrames(false);

    m_page->scripts().insert({documentComplete, requestClose, windowClose});
}

void BrowserView::onInjectedScriptReport(const QString& report)
{
    const QString documentComplete = QStringLiteral("document-complete ");
    if (report.startsWith(documentComplete))
        emit this->documentComplete(QUrl(report.mid(documentComplete.size())));
    else if (report == QLatin1String("window-closing"))
        emit windowClosing();
}

// A page whose process was killed, ran out of memory, crashed or hung comes back by itself, so an
// unattended lesson goes on. The engine must not be asked to reload from within its signal.
void BrowserView::onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    emit recovering();
    QTimer::singleShot(m_page->nextRecoveryDelay(), m_page, &BrowserPage::recover);
}

// A lesson left alone must not see itself hidden: many portals pause their players when the
// page reports itself hidden. So a view that is hidden, or whose window is minimised or hidden,
// does not pass that on to its page.
void BrowserView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

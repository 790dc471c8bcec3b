#include "browserview.h"

#include "browserpage.h"
#include "pagescript.h"

#include <QTimer>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace
{
constexpr int recoveryDelayMs = 1000;
const QString documentCompleteScript = QStringLiteral("ombrix-document-complete");
const QString windowCloseScript = QStringLiteral("ombrix-window-close");
} // namespace

BrowserView::BrowserView(const QString& objectName, QWebEngineProfile* profile, QWidget* parent)
    : QWebEngineView(parent), m_page(new BrowserPage(profile, this))
{
    setObjectName(objectName);
    setPage(m_page);
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    installInjectedScripts();

    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &BrowserView::windowClosing);
    connect(m_page, &BrowserPage::injectedScriptMessage, this,
            &BrowserView::onInjectedScriptMessage);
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
    // Load events of the engine concern the top-level document only; this script reports every
    // document, frames included, once it has loaded.
    QWebEngineScript documentComplete = PageScript::injected(
        documentCompleteScript, QStringLiteral(":/browser/reportdocumentcomplete.js"));
    documentComplete.setInjectionPoint(QWebEngineScript::DocumentReady);
    documentComplete.setWorldId(QWebEngineScript::ApplicationWorld);
    documentComplete.setRunsOnSubFrames(true);

    // The engine ignores window.close() for most top-level pages (any with history); a page that
    // closes its window must be heard whatever its history holds.
    QWebEngineScript windowClose =
        PageScript::injected(windowCloseScript, QStringLiteral(":/browser/reportwindowclose.js"));
    windowClose.setInjectionPoint(QWebEngineScript::DocumentCreation);
    windowClose.setWorldId(QWebEngineScript::MainWorld);
    windowClose.setRunsOnSubFrames(false);

    m_page->scripts().insert({documentComplete, windowClose});
}

void BrowserView::onInjectedScriptMessage(const QString& scriptName)
{
    if (scriptName == documentCompleteScript)
        emit documentComplete();
    else if (scriptName == windowCloseScript)
        emit windowClosing();
}

// A page whose process was killed, ran out of memory or crashed comes back by itself, so an
// unattended lesson goes on. The engine must not be asked to reload from within its signal.
void BrowserView::onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    emit recovering();
    QTimer::singleShot(recoveryDelayMs, this,
                       [this] { m_page->triggerAction(QWebEnginePage::Reload); });
}

// A lesson left alone must not see itself hidden: many portals pause their players when the
// page reports itself hidden. So a view that is hidden, or whose window is minimised or hidden,
// does not pass that on to its page.
void BrowserView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

#include "browserpage.h"

namespace
{
const QString injectedSourcePrefix = QStringLiteral("userscript:");
}

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_loaded = false; });
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_loaded = true; });
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { m_loaded = false; });
}

void BrowserPage::setNewWindowHandler(std::function<QWebEnginePage*()> handler)
{
    m_newWindowHandler = std::move(handler);
}

QWebEnginePage* BrowserPage::createWindow(WebWindowType)
{
    QWebEnginePage* target = m_newWindowHandler ? m_newWindowHandler() : nullptr;
    // Handing a page its own window back would replace the page that asked.
    return target == this ? nullptr : target;
}

void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    if (!m_silent)
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    return m_silent || QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
}

bool BrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                   const QString& defaultValue, QString* result)
{
    if (!m_silent)
        return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
    *result = defaultValue;
    return true;
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                           const QString& message, int lineNumber,
                                           const QString& sourceID)
{
    if (sourceID.startsWith(injectedSourcePrefix)) {
        emit injectedScriptMessage(sourceID.mid(injectedSourcePrefix.size()), message);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

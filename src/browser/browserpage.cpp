#include "browserpage.h"

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), m_policy(new PagePolicy(this)),
      m_documents(new PageDocuments(this)), m_health(new PageHealth(this))
{
    connect(this, &QWebEnginePage::windowCloseRequested, this, &BrowserPage::windowClosing);
    connect(m_policy, &PagePolicy::certificateRefused, this, &BrowserPage::certificateRefused);
    connect(m_documents, &PageDocuments::documentComplete, this, &BrowserPage::documentComplete);
    connect(m_documents, &PageDocuments::watchAnswered, this, &BrowserPage::watchAnswered);
    connect(m_documents, &PageDocuments::frameLoadEnded, this, &BrowserPage::loadEnded);
    connect(m_documents, &PageDocuments::windowClosing, this, &BrowserPage::windowClosing);
    connect(m_health, &PageHealth::topLoadEnded, this,
            [this](const LoadFailure& failure) { emit loadEnded({}, failure); });
    connect(m_health, &PageHealth::recovering, this, &BrowserPage::recovering);
    connect(m_health, &PageHealth::keepsCrashing, this, &BrowserPage::keepsCrashing);
    connect(m_health, &PageHealth::steadyAgain, this, &BrowserPage::steadyAgain);
    connect(m_health, &PageHealth::hung, this, &BrowserPage::hung);
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!PagePolicy::isAllowedNavigation(url, isMainFrame))
        return false;
    m_health->navigating(type, isMainFrame);
    return true;
}

void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    if (!m_policy->isSilent())
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

// The engine asks its leave-page questions here as well.
bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    if (!m_policy->isSilent())
        return QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
    return m_policy->silentConfirmation();
}

bool BrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                   const QString& defaultValue, QString* result)
{
    if (!m_policy->isSilent())
        return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
    return m_policy->silentPrompt(defaultValue, result);
}

// A page's own messages go nowhere: the engine's default would print whatever a page likes, as
// often as it likes, on the program's error output.
void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                           int, const QString&)
{
    m_documents->consoleMessage(message);
}

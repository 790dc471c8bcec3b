#include "pagepolicy.h"

#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <qtwebenginecoreversion.h>

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

PagePolicy::PagePolicy(QWebEnginePage* page) : QObject(page), m_page(page)
{
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    denyPermissions();
    connect(page, &QWebEnginePage::newWindowRequested, this, &PagePolicy::openNewWindow);
    connect(page, &QWebEnginePage::certificateError, this,
            [this](QWebEngineCertificateError error) {
                error.rejectCertificate();
                emit certificateRefused(error.url().host());
            });
}

bool PagePolicy::isAllowedNavigation(const QUrl& url, bool isMainFrame)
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

bool PagePolicy::silentPrompt(const QString& defaultValue, QString* result) const
{
    if (m_silentAnswers == SilentAnswers::Cancel)
        return false;
    *result = defaultValue;
    return true;
}

void PagePolicy::setMediaPlaysUnasked(bool unasked)
{
    QWebEngineSettings* settings = m_page->settings();
    if (unasked)
        settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    else
        settings->resetAttribute(QWebEngineSettings::PlaybackRequiresUserGesture);
}

void PagePolicy::setNewWindowHandler(std::function<QWebEnginePage*(const NewWindow&)> handler)
{
    m_newWindowHandler = std::move(handler);
}

// Camera, microphone, location, notifications, screen capture, clipboard: a page studied
// unattended has no one to ask, so every request is denied at once instead of left pending.
void PagePolicy::denyPermissions()
{
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(m_page, &QWebEnginePage::permissionRequested, this,
            [](QWebEnginePermission permission) { permission.deny(); });
#else
    connect(m_page, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                m_page->setFeaturePermission(origin, feature,
                                             QWebEnginePage::PermissionDeniedByUser);
            });
#endif
}

// A window that no page takes is refused: the engine then asks createWindow(), which opens none.
void PagePolicy::openNewWindow(QWebEngineNewWindowRequest& request)
{
    QWebEnginePage* target =
        m_newWindowHandler ? m_newWindowHandler({request.requestedUrl(), request.isUserInitiated()})
                           : nullptr;
    // Handing a page its own window back would replace the page that asked.
    if (target && target != m_page)
        request.openIn(target);
}

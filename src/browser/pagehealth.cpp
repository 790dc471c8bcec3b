#include "pagehealth.h"

#include "renderprocess.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>

PageHealth::PageHealth(QWebEnginePage* page)
    : QObject(page), m_page(page), m_crashRecovery(new CrashRecovery(this))
{
    connect(page, &QWebEnginePage::loadingChanged, this, &PageHealth::onLoadingChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            &PageHealth::onRenderProcessTerminated);
    connect(m_crashRecovery, &CrashRecovery::troubleEnded, this, &PageHealth::steadyAgain);
}

void PageHealth::onLoadingChanged(const QWebEngineLoadingInfo& loading)
{
    if (loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        emit topLoadEnded({});
    else if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
             !LoadFailure::wasAborted(loading))
        emit topLoadEnded(LoadFailure::of(loading));
}

// A page whose process was killed, ran out of memory, crashed or hung comes back by itself, so an
// unattended lesson goes on. The engine must not be asked to reload from within its signal.
void PageHealth::onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status)
{
    m_silentSince.reset();
    if (status == QWebEnginePage::NormalTerminationStatus)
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

void PageHealth::callAnswered()
{
    m_silentSince.reset();
}

void PageHealth::callUnanswered(Clock::time_point sentAt)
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
    if (RenderProcess::end(m_page->renderProcessPid()))
        emit hung();
}

void PageHealth::setCrashRecoveryTiming(const CrashRecovery::Timing& timing)
{
    m_crashRecovery->setTiming(timing);
}

void PageHealth::navigating(QWebEnginePage::NavigationType type, bool isMainFrame)
{
    if (isMainFrame && type != QWebEnginePage::NavigationTypeRedirect &&
        type != QWebEnginePage::NavigationTypeReload)
        m_answersForm = type == QWebEnginePage::NavigationTypeFormSubmitted;
}

// A page that answered a form is fetched again by its address rather than sent again: a portal
// may take a second sign-in or answer as a new one. Other pages reload as they are, which keeps a
// frameset's frames where they were.
void PageHealth::recover()
{
    if (m_answersForm)
        m_page->load(m_page->url());
    else
        m_page->triggerAction(QWebEnginePage::Reload);
}

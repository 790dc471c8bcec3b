#include "homepage.h"

#include "browser/browserview.h"
#include "browser/loadretry.h"
#include "portal/portalwordsfromsettings.h"
#include "settings/portalsettings.h"
#include "statusreport.h"
#include "viewrouter.h"

HomePage::HomePage(BrowserView* view, ViewRouter* router, StatusReport* report, QObject* parent)
    : QObject(parent), m_view(view), m_router(router),
      m_loadRetry(new LoadRetry(view->browserPage(), this))
{
    // The home view comes back by itself when the portal is down at start-up.
    const QString name = view->objectName();
    connect(m_loadRetry, &LoadRetry::waiting, report,
            [report, name](const LoadFailure& failure, int seconds) {
                report->loadRetrying(name, failure, seconds);
            });
    connect(m_loadRetry, &LoadRetry::recovered, report,
            [report, name] { report->loadRecovered(name); });
}

void HomePage::open(const PortalSettings& settings)
{
    tellRouter(settings);
    if (settings.portalHomeUrl().isValid())
        m_view->load(settings.portalHomeUrl());
}

void HomePage::follow(const PortalSettings& settings, const PortalSettings& previous)
{
    tellRouter(settings);
    if (settings.portalHomeUrl() != previous.portalHomeUrl())
        m_view->load(settings.portalHomeUrl());
}

void HomePage::tellRouter(const PortalSettings& settings)
{
    m_router->setHomeUrl(settings.portalHomeUrl());
    m_router->setWords(portalWordsFromSettings(settings));
}

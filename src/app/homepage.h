#pragma once

#include <QObject>

class BrowserView;
class LoadRetry;
class PortalSettings;
class StatusReport;
class ViewRouter;

// The home view's page: the portal's home address opened at the start and again when the
// settings move it, its failed loads tried again and told in the status bar (as the session does
// for the study view), and the router's knowledge of which origin it is and which words show the
// user signed in.
class HomePage : public QObject
{
    Q_OBJECT

public:
    HomePage(BrowserView* view, ViewRouter* router, StatusReport* report,
             QObject* parent = nullptr);

    // Opens the home address, if the settings give one.
    void open(const PortalSettings& settings);
    // Follows new settings: a new home address is opened at once.
    void follow(const PortalSettings& settings, const PortalSettings& previous);

private:
    void tellRouter(const PortalSettings& settings);

    BrowserView* m_view;
    ViewRouter* m_router;
    LoadRetry* m_loadRetry;
};

#pragma once

#include "layoutrule.h"
#include "session/studysession.h"
#include "settings/accountfolders.h"

#include <QMainWindow>
#include <QPointer>
#include <array>

class AwayNotices;
class BrowserView;
class BrowsingDataCleaner;
class CloseGuard;
class HelpWindow;
class HomePage;
class MainMenus;
class PhoneNotifier;
class PortalCheckDialog;
class PowerControl;
class SidePanel;
class StatusReport;
class SettingsDialog;
class SettingsStore;
class StudyPlanDialog;
class StudyRecordDialog;
class TrayIcon;
class ViewRouter;
class QWebEngineProfile;

// The program's one window: three browser views laid over one rectangle, the side panel with the
// continuous-study button, the sign-in box and the notice box; below them the status bar that
// tells what the program is doing. What runs while the user studies is the study session's: the
// window passes the user's acts on to it and shows what it reports.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The account's folders give the settings file, the state folder and the window's caption.
    MainWindow(QWebEngineProfile* profile, const PortalSettings& settings,
               const AccountFolders& folders = AccountFolders(),
               CredentialsFile credentialsFile = CredentialsFile(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens the settings dialog, or brings it forward when it is open already.
    void openSettings();
    // Shows the window over the others, restored if it was minimised.
    void bringToFront();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void connectMenus();
    void createViews(QWebEngineProfile* profile);
    void createSession(const PortalSettings& settings, CredentialsFile credentialsFile);
    void createViewRouter();
    void createStatusBar();
    void reportPageTrouble(BrowserView* view);
    void showSessionReports();
    void fitToScreen();
    void start();
    void reviewSettings();
    void followSettings();

    void applyLayoutRule(LayoutRule::Mode mode);
    void startSignIn();
    void clearBrowsingData();
    void toggleMute();
    void showPassingNotice(const QString& notice);
    void askForNewVerificationCode();
    void countDownToPlanDoneAction();
    void showStudyRecord();
    void showStudyPlan();
    void checkPortal();
    void showHelp();
    std::array<BrowserView*, 3> views() const;

    AccountFolders m_folders;
    SettingsStore* m_settings;
    FormLayout m_layout = FormLayout::designed();

    MainMenus* m_menus = nullptr;
    TrayIcon* m_tray = nullptr;
    CloseGuard* m_closeGuard = nullptr;
    QPointer<HelpWindow> m_helpWindow;
    QPointer<SettingsDialog> m_settingsDialog;
    QPointer<PortalCheckDialog> m_portalCheckDialog;
    BrowserView* m_homeView = nullptr;
    BrowserView* m_studyView = nullptr;
    BrowserView* m_popupView = nullptr;
    SidePanel* m_sidePanel = nullptr;
    StudySession* m_session = nullptr;
    ViewRouter* m_router = nullptr;
    HomePage* m_homePage = nullptr;
    BrowsingDataCleaner* m_cleaner = nullptr;
    StatusReport* m_statusReport = nullptr;
    AwayNotices* m_awayNotices = nullptr;
    PowerControl* m_powerControl = nullptr;
    StudyRecordDialog* m_studyRecordDialog = nullptr;
    StudyPlanDialog* m_studyPlanDialog = nullptr;
};

#pragma once

#include "accountfolders.h"
#include "layoutrule.h"
#include "portalsettings.h"
#include "signin/credentialsfile.h"

#include <QMainWindow>
#include <QPointer>
#include <array>

class BrowserView;
class BrowsingDataCleaner;
class ContinuousStudy;
class DesktopNotifier;
class LastLesson;
class LessonActions;
class LessonProbe;
class SidePanel;
class SignIn;
class SignOutWatch;
class StatusReport;
class StuckWatch;
class SettingsDialog;
class StudyRecord;
class StudyRecordDialog;
class QAction;
class QWebEngineProfile;

// The program's one window: three browser views laid over one rectangle, the side panel with the
// continuous-study button, the sign-in box and the notice box; below them the status bar that
// tells what the program is doing.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The account's folders give the settings file and the window's caption.
    MainWindow(QWebEngineProfile* profile, const PortalSettings& settings,
               const AccountFolders& folders = AccountFolders(),
               CredentialsFile credentialsFile = CredentialsFile(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens the settings dialog, or brings it forward when it is open already.
    void openSettings();
    // Shows the window over the others, restored if it was minimised.
    void bringToFront();

    BrowserView* homeView() const { return m_homeView; }
    BrowserView* studyView() const { return m_studyView; }
    BrowserView* popupView() const { return m_popupView; }
    LessonProbe* lessonProbe() const { return m_lessonProbe; }
    LessonActions* lessonActions() const { return m_lessonActions; }
    ContinuousStudy* study() const { return m_study; }
    SignIn* signIn() const { return m_signIn; }
    SignOutWatch* signOutWatch() const { return m_signOutWatch; }
    StatusReport* statusReport() const { return m_statusReport; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createMenu();
    void createViews(QWebEngineProfile* profile);
    void createViewRouter();
    void createStudy();
    void createStudyRecord();
    void createSignIn(CredentialsFile credentialsFile);
    void createStatusBar();
    void reportPageTrouble(BrowserView* view);
    void createUnattendedStudy();
    void createLessonResuming();
    void fitToScreen();
    void start();
    void reviewSettings();
    void applySettings(const PortalSettings& settings);

    void applyLayoutRule(LayoutRule::Mode mode);
    void startSignIn();
    void clearBrowsingData();
    void togglePause();
    void toggleMute();
    void announce(const QString& summary, const QString& notice);
    void showStudyRecord();
    void signedIn();
    void resumeLastLesson();
    void offerLastLesson();
    std::array<BrowserView*, 3> views() const;

    PortalSettings m_settings;
    AccountFolders m_folders;
    FormLayout m_layout = FormLayout::designed();

    QAction* m_clearBrowsingData = nullptr;
    QAction* m_pauseStudy = nullptr;
    QAction* m_resumeLastLesson = nullptr;
    QAction* m_muteViews = nullptr;
    QAction* m_stopSignIn = nullptr;
    QAction* m_openSettings = nullptr;
    QPointer<SettingsDialog> m_settingsDialog;
    BrowserView* m_homeView = nullptr;
    BrowserView* m_studyView = nullptr;
    BrowserView* m_popupView = nullptr;
    SidePanel* m_sidePanel = nullptr;
    LessonProbe* m_lessonProbe = nullptr;
    LessonActions* m_lessonActions = nullptr;
    ContinuousStudy* m_study = nullptr;
    BrowsingDataCleaner* m_cleaner = nullptr;
    SignIn* m_signIn = nullptr;
    StatusReport* m_statusReport = nullptr;
    StuckWatch* m_stuckWatch = nullptr;
    SignOutWatch* m_signOutWatch = nullptr;
    DesktopNotifier* m_desktopNotifier = nullptr;
    StudyRecord* m_studyRecord = nullptr;
    StudyRecordDialog* m_studyRecordDialog = nullptr;
    LastLesson* m_lastLesson = nullptr;
    // The portal greeted the user, or the home page showed a remembered session.
    bool m_signedIn = false;
};

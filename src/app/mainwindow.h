#pragma once

#include "layoutrule.h"
#include "portalsettings.h"

#include <QMainWindow>
#include <array>

class BrowserView;
class BrowsingDataCleaner;
class ContinuousStudy;
class DesktopNotifier;
class LessonActions;
class LessonProbe;
class SidePanel;
class SignIn;
class StatusReport;
class StuckWatch;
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
    MainWindow(QWebEngineProfile* profile, const PortalSettings& settings,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    BrowserView* homeView() const { return m_homeView; }
    BrowserView* studyView() const { return m_studyView; }
    BrowserView* popupView() const { return m_popupView; }
    LessonProbe* lessonProbe() const { return m_lessonProbe; }
    LessonActions* lessonActions() const { return m_lessonActions; }
    ContinuousStudy* study() const { return m_study; }
    SignIn* signIn() const { return m_signIn; }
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
    void createSignIn();
    void createStatusBar();
    void reportPageTrouble(BrowserView* view);
    void createUnattendedStudy();
    void fitToScreen();
    void start();

    void applyLayoutRule(LayoutRule::Mode mode);
    void startSignIn();
    void clearBrowsingData();
    void togglePause();
    void toggleMute();
    void announceStuck();
    void showStudyRecord();
    std::array<BrowserView*, 3> views() const;

    PortalSettings m_settings;
    FormLayout m_layout = FormLayout::designed();

    QAction* m_clearBrowsingData = nullptr;
    QAction* m_pauseStudy = nullptr;
    QAction* m_muteViews = nullptr;
    QAction* m_stopSignIn = nullptr;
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
    DesktopNotifier* m_desktopNotifier = nullptr;
    StudyRecord* m_studyRecord = nullptr;
    StudyRecordDialog* m_studyRecordDialog = nullptr;
};

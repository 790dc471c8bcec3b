/*
 * Declares a main window that owns the layout state and keeps pointers to its views, panel
 * controls, menu actions and study helpers. Other code reaches some of these parts through const
 * accessors, while the controls and actions stay private. The pointers start as null, so an
 * accessor gives null until its part has been created. Qt enters through the two event overrides,
 * and the layout lives in one member between those events.
 */
#pragma once

#include "layoutrule.h"
#include "portalsettings.h"

#include <QMainWindow>
#include <array>

// Forward declarations are enough for types held by pointer; FormLayout and PortalSettings are
// held by value, so their headers are included.
class BrowserView;
class BrowsingDataCleaner;
class ContinuousStudy;
class DesktopNotifier;
class PageActions;
class PageProbes;
class SignIn;
class StatusReport;
class StuckWatch;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineProfile;
class ViewEvents;

// The program's one window: three browser views laid over one rectangle, and the right-hand
// panel with the continuous-study button, the sign-in frame and the notice frame; below them the
// status bar that tells what the program is doing.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    // Qt WebEngine needs a profile to outlive its pages, so the profile must last as long as the
    // views' pages do.
    Form1(QWebEngineProfile* profile, const PortalSettings& settings, QWidget* parent = nullptr);
    ~Form1() override;

    BrowserView* webBrowser1() const { return m_webBrowser1; }
    BrowserView* webBrowser2() const { return m_webBrowser2; }
    BrowserView* webBrowser3() const { return m_webBrowser3; }
    // This is a reference to the live member, so copy it to compare a layout before and after a
    // change.
    const FormLayout& layoutTwips() const { return m_layout; }
    PageProbes* probes() const { return m_probes; }
    PageActions* pageActions() const { return m_pageActions; }
    ContinuousStudy* study() const { return m_study; }
    SignIn* signIn() const { return m_signIn; }
    StatusReport* statusReport() const { return m_statusReport; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Qt sends many kinds of change here, activation among them, so the event's type has to be
    // checked.
    void changeEvent(QEvent* event) override;

private:
    void createMenu();
    void createSignIn();
    void createStatusBar();
    void createUnattendedStudy();
    void createViews(QWebEngineProfile* profile);
    void createPanel();
    QGroupBox* createFrame1();
    QGroupBox* createFrame2();
    void placeDesigned(QWidget* control, const TwipsRect& rect);
    void fitToScreen();

    void Form_Load();
    void Form_Resize();
    void Form_Activate();
    void applyLayoutRule(LayoutRule::Mode mode);
    void clearhc_Click();
    void pauseStudy_Click();
    void muteViews_Click();
    void announceStuck();
    std::array<BrowserView*, 3> views() const;

    PortalSettings m_settings;
    // LayoutRule::apply works on a copy, so a new layout counts only once it is stored here. A
    // skipped step keeps the size it was given.
    FormLayout m_layout = FormLayout::designed();

    QAction* m_clearhc = nullptr;
    QAction* m_pauseStudy = nullptr;
    QAction* m_muteViews = nullptr;
    QAction* m_stopSignIn = nullptr;
    BrowserView* m_webBrowser1 = nullptr;
    BrowserView* m_webBrowser2 = nullptr;
    BrowserView* m_webBrowser3 = nullptr;
    QPushButton* m_command2 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QLineEdit* m_text3 = nullptr;
    QPushButton* m_command3 = nullptr;
    PageProbes* m_probes = nullptr;
    PageActions* m_pageActions = nullptr;
    ContinuousStudy* m_study = nullptr;
    BrowsingDataCleaner* m_cleaner = nullptr;
    SignIn* m_signIn = nullptr;
    StatusReport* m_statusReport = nullptr;
    StuckWatch* m_stuckWatch = nullptr;
    DesktopNotifier* m_desktopNotifier = nullptr;
};

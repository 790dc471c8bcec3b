#include "mainwindow.h"

#include "awaynotices.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/browsingdatacleaner.h"
#include "browser/webaddress.h"
#include "closeguard.h"
#include "helpwindow.h"
#include "homepage.h"
#include "mainmenus.h"
#include "messagebox.h"
#include "objectnames.h"
#include "plandonecountdown.h"
#include "portalcheckdialog.h"
#include "settings/settingsstore.h"
#include "settingsdialog.h"
#include "sidepanel.h"
#include "songtifont.h"
#include "statusreport.h"
#include "studyplandialog.h"
#include "studyrecorddialog.h"
#include "system/powercontrol.h"
#include "trayicon.h"
#include "viewrouter.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <utility>

namespace
{

const QString caption = QStringLiteral("ombrix自动学习型浏览器v1.6");
constexpr int passingNoticeMs = 10000;

using ObjectNames::named;

void showInFront(QWidget* dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

MainWindow::MainWindow(QWebEngineProfile* profile, const PortalSettings& settings,
                       const AccountFolders& folders, CredentialsFile credentialsFile,
                       QWidget* parent)
    : QMainWindow(parent), m_folders(folders), m_settings(new SettingsStore(settings, this))
{
    setObjectName(QLatin1String(ObjectNames::mainWindow));
    setWindowTitle(folders.isDefault() ? caption
                                       : caption + QStringLiteral(" - ") + folders.profileName());
    setFont(songTiFont(9));
    setCentralWidget(new QWidget(this));
    m_menus = new MainMenus(menuBar());
    createViews(profile);
    m_sidePanel = new SidePanel(centralWidget());
    m_sidePanel->place(m_layout);
    m_sidePanel->setVerificationCodeShown(settings.needsVerificationCode());
    createSession(settings, std::move(credentialsFile));
    createViewRouter();
    m_cleaner = new BrowsingDataCleaner(profile, {m_homeView, m_studyView, m_popupView}, this);
    createStatusBar();
    m_tray = new TrayIcon(this, m_menus->pauseStudy(), m_menus->quit());
    m_tray->showStatus(m_statusReport->text());
    connect(m_statusReport, &StatusReport::textChanged, m_tray, &TrayIcon::showStatus);
    m_closeGuard = new CloseGuard(this, m_session, m_tray);
    connectMenus();
    showSessionReports();
    followSettings();
    fitToScreen();
    start();
}

// Pages must go before the profile they belong to, which outlives the window.
MainWindow::~MainWindow()
{
    delete m_session;
    delete m_homeView;
    delete m_studyView;
    delete m_popupView;
}

void MainWindow::connectMenus()
{
    const MainMenus* menus = m_menus;
    connect(menus->clearBrowsingData(), &QAction::triggered, this, &MainWindow::clearBrowsingData);
    connect(menus->pauseStudy(), &QAction::triggered, m_session, &StudySession::togglePause);
    connect(menus->resumeLastLesson(), &QAction::triggered, m_session,
            &StudySession::resumeLastLesson);
    connect(menus->studyPlan(), &QAction::triggered, this, &MainWindow::showStudyPlan);
    connect(menus->studyRecord(), &QAction::triggered, this, &MainWindow::showStudyRecord);
    connect(menus->quit(), &QAction::triggered, m_closeGuard, &CloseGuard::closeUnasked);
    connect(menus->stopSignIn(), &QAction::triggered, m_session, &StudySession::stopSignIn);
    connect(menus->checkPortal(), &QAction::triggered, this, &MainWindow::checkPortal);
    connect(menus->muteViews(), &QAction::triggered, this, &MainWindow::toggleMute);
    connect(menus->openSettings(), &QAction::triggered, this, &MainWindow::openSettings);
    connect(menus->showHelp(), &QAction::triggered, this, &MainWindow::showHelp);
    connect(menus->about(), &QAction::triggered, this, [this] { MessageBox::showAbout(this); });
}

void MainWindow::createViews(QWebEngineProfile* profile)
{
    // Created bottom first: the study view lies under the home view, the popup view over both.
    QWidget* client = centralWidget();
    m_studyView = new BrowserView(QLatin1String(ObjectNames::studyView), profile, client);
    m_homeView = new BrowserView(QLatin1String(ObjectNames::homeView), profile, client);
    m_popupView = new BrowserView(QLatin1String(ObjectNames::popupView), profile, client);
    m_popupView->hide();
    m_homeView->setGeometry(m_layout.homeView.toPixels());
    m_studyView->setGeometry(m_layout.studyView.toPixels());
    m_popupView->setGeometry(m_layout.popupView.toPixels());
}

// The session studies in the study view's page and signs in with what the panel holds.
void MainWindow::createSession(const PortalSettings& settings, CredentialsFile credentialsFile)
{
    m_session = new StudySession(
        m_studyView->browserPage(), settings, m_folders.stateFolder(), std::move(credentialsFile),
        [this] { return m_sidePanel->entries(); }, this);
    connect(m_sidePanel, &SidePanel::studyPressed, m_session, &StudySession::startStudy);
    connect(m_sidePanel, &SidePanel::signInPressed, this, &MainWindow::startSignIn);
}

void MainWindow::createViewRouter()
{
    auto* router = new ViewRouter(m_homeView, m_studyView, m_popupView, this);
    connect(router, &ViewRouter::signedInShown, m_session, &StudySession::markSignedIn);
    // The home page's signed-in link greys 登录 out; the portal's greeting alone does not.
    connect(router, &ViewRouter::signedInShown, m_sidePanel,
            [this] { m_sidePanel->setSignInOffered(false); });
    // The home page may end the program before the study starts, and is never asked.
    connect(router, &ViewRouter::closeRequested, this, [this] { m_closeGuard->closeUnasked(); });
    connect(router, &ViewRouter::closeRefused, this, [this] {
        showPassingNotice(QStringLiteral("页面要求关闭窗口：连续学习进行中，窗口保持打开。"));
    });
    connect(router, &ViewRouter::windowRefused, this, [this](const QUrl& url) {
        showPassingNotice(QStringLiteral("连续学习进行中，已拒绝页面自行打开的窗口：%1")
                              .arg(url.toDisplayString()));
    });
    connect(m_session, &StudySession::stateChanged, router, [router](StudySession::State state) {
        router->setStudyStarted(state != StudySession::State::NotStarted);
    });
    m_router = router;
}

void MainWindow::createStatusBar()
{
    for (BrowserView* view : views())
        reportPageTrouble(view);
    m_statusReport = new StatusReport(this);
    auto* text = named(new QLabel(m_statusReport->text()), ObjectNames::statusText);
    // It quotes lessons' titles, shown as written, never as mark-up.
    text->setTextFormat(Qt::PlainText);
    // A normal widget, not a message: a passing message from elsewhere covers it only briefly.
    named(statusBar(), ObjectNames::statusBar)->addWidget(text, 1);
    connect(m_statusReport, &StatusReport::textChanged, text, &QLabel::setText);
    m_homePage = new HomePage(m_homeView, m_router, m_statusReport, this);
}

// What goes wrong in a page is told in passing; the study goes on by itself.
void MainWindow::reportPageTrouble(BrowserView* view)
{
    BrowserPage* page = view->browserPage();
    connect(page, &BrowserPage::recovering, this, [this](std::chrono::milliseconds reloadIn) {
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(reloadIn).count();
        showPassingNotice(
            QStringLiteral("页面进程意外结束，%1 秒后重新载入页面……").arg(qint64(seconds)));
    });
    connect(page, &BrowserPage::hung, this, [this] {
        showPassingNotice(QStringLiteral("页面长时间没有响应，已结束其进程，正在重新载入页面……"));
    });
    connect(page, &BrowserPage::certificateRefused, this, [this](const QString& host) {
        showPassingNotice(QStringLiteral("%1 的证书无效，已拒绝连接。").arg(host));
    });
}

// The study is left alone for hours: the status bar follows it, the menu bar's pause entry
// follows it whoever paused or resumed it, and when it stops advancing, the study plan is done or
// signing in is the user's again, the user is told wherever they are.
void MainWindow::showSessionReports()
{
    m_awayNotices = new AwayNotices(m_session, m_settings->settings().noticeUrl(), this);
    connect(m_awayNotices, &AwayNotices::passingNotice, this, &MainWindow::showPassingNotice);
    StatusReport* report = m_statusReport;
    connect(m_session, &StudySession::stateChanged, report, &StatusReport::studyStateChanged);
    connect(m_session, &StudySession::chapterAdvanced, report, &StatusReport::chapterAdvanced);
    connect(m_session, &StudySession::promptAnswered, report, &StatusReport::promptAnswered);
    connect(m_session, &StudySession::signInRunningChanged, report,
            &StatusReport::signInRunningChanged);
    connect(m_session, &StudySession::signInAttempted, report, &StatusReport::signInAttempted);
    connect(m_session, &StudySession::signedInAgain, report, &StatusReport::signedInAgain);
    connect(m_session, &StudySession::stateChanged, this, [this](StudySession::State state) {
        m_sidePanel->showStudyStarted();
        m_menus->showStudyState(state);
    });
    connect(m_session, &StudySession::stuck, report,
            [report](double quietMinutes, StudySession::StuckCause cause) {
                report->studyStuck(AwayNotices::stuckNotice(quietMinutes, cause));
            });
    connect(m_session, &StudySession::lessonMedia, report, &StatusReport::lessonMediaRead);
    connect(m_session, &StudySession::planMoved, report, &StatusReport::planMoved);
    const QString studyView = m_studyView->objectName();
    connect(m_session, &StudySession::portalUnreachable, report,
            [report, studyView](const LoadFailure& failure, int seconds) {
                report->loadRetrying(studyView, failure, seconds);
            });
    connect(m_session, &StudySession::portalReachable, report,
            [report, studyView] { report->loadRecovered(studyView); });
    connect(m_session, &StudySession::sleepHeldOffChanged, report,
            &StatusReport::sleepHeldOffChanged);
    connect(m_session, &StudySession::planCompleted, this, [this](int count) {
        m_statusReport->studyPausedBecause(AwayNotices::planCompletedNotice(count));
        countDownToPlanDoneAction();
    });
    connect(m_session, &StudySession::signInGivenBack, report,
            [report](const SignInGivenBack& why) {
                report->studyPausedBecause(AwayNotices::signInGivenBackNotice(why));
            });
    connect(m_session, &StudySession::signInRunningChanged, m_menus, &MainMenus::showSignInRunning);
    connect(m_session, &StudySession::signInProblem, this,
            [this](const QString& message) { MessageBox::show(this, message); });
    connect(m_session, &StudySession::passingNotice, this, &MainWindow::showPassingNotice);
    connect(m_session, &StudySession::verificationCodeNeeded, this,
            &MainWindow::askForNewVerificationCode);
    connect(m_session, &StudySession::signInGivenBack, m_sidePanel,
            [this] { m_sidePanel->setSignInOffered(true); });
    connect(m_session, &StudySession::offersChanged, this,
            [this] { m_menus->showLastLessonResumable(m_session->canResumeLastLesson()); });
    // Like a sign-in, the home view steps aside for the lesson.
    connect(m_session, &StudySession::lessonOpened, m_homeView, &QWidget::hide);
}

// Opens at the designed client size, or smaller when the screen is smaller.
void MainWindow::fitToScreen()
{
    QSize size(TwipsRect::toPixels(15120), TwipsRect::toPixels(9915) +
                                               menuBar()->sizeHint().height() +
                                               statusBar()->sizeHint().height());
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size());
    resize(size);
}

void MainWindow::start()
{
    for (BrowserView* view : views())
        view->setSilent(true);
    const PortalSettings& settings = m_settings->settings();
    m_homePage->open(settings);
    m_homeView->show();
    m_studyView->show();
    if (settings.portalLoginUrl().isValid())
        m_studyView->load(settings.portalLoginUrl());
    QCoro::connect(m_session->rememberedEntries(), this,
                   [this](const std::optional<LoginForm::Entries>& remembered) {
                       if (remembered)
                           m_sidePanel->showRemembered(remembered->userName, remembered->password);
                       else
                           showPassingNotice(QStringLiteral(
                               "桌面的密钥环没有应答：未能读取记住的登录信息，请输入后登录。"));
                   });
    if (const QString damage = m_session->planDamage(); !damage.isEmpty())
        showPassingNotice(QStringLiteral("学习计划文件已损坏，未读取：%1").arg(damage));
    // Once the window is up, so that the settings dialog opens over it.
    QMetaObject::invokeMethod(this, &MainWindow::reviewSettings, Qt::QueuedConnection);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applyLayoutRule(LayoutRule::Mode::Resize);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        applyLayoutRule(LayoutRule::Mode::Activate);
}

void MainWindow::applyLayoutRule(LayoutRule::Mode mode)
{
    const float clientWidth = TwipsRect::fromPixels(width());
    // The status bar is the window's own edge, like its title and menu bars: the views stay clear
    // of it.
    const float outerHeight =
        TwipsRect::fromPixels(frameGeometry().height() - statusBar()->height());
    m_layout = LayoutRule::apply(m_layout, clientWidth, outerHeight, mode);
    m_homeView->setGeometry(m_layout.homeView.toPixels());
    m_sidePanel->place(m_layout);
    m_studyView->setGeometry(m_layout.studyView.toPixels());
    update();
    m_popupView->setGeometry(m_layout.popupView.toPixels());
}

// The home view steps aside so that the study view, with the login page, is seen.
void MainWindow::startSignIn()
{
    m_homeView->setVisible(false);
    statusBar()->clearMessage();
    m_session->startSignIn();
}

void MainWindow::clearBrowsingData()
{
    const QString problem = m_cleaner->clearAll();
    if (!problem.isEmpty())
        MessageBox::show(this, QStringLiteral("浏览数据未能全部清除：%1").arg(problem));
}

void MainWindow::toggleMute()
{
    const bool mute = !m_studyView->page()->isAudioMuted();
    for (BrowserView* view : views())
        view->page()->setAudioMuted(mute);
    m_menus->showMuted(mute);
}

void MainWindow::showPassingNotice(const QString& notice)
{
    statusBar()->showMessage(notice, passingNoticeMs);
}

// Stays until the next press of 登录: the user is at the desk, reading the code off the page.
void MainWindow::askForNewVerificationCode()
{
    m_sidePanel->askForNewVerificationCode();
    statusBar()->showMessage(QStringLiteral("请输入新的验证码后再按“登录”"));
}

// What the settings say the computer does once the plan is done, after a countdown the user may
// cancel; a study that goes on in the meantime cancels it too. A refusal is told, not retried.
void MainWindow::countDownToPlanDoneAction()
{
    using Action = PortalSettings::PlanDoneAction;
    const Action action = m_settings->settings().whenPlanDone();
    if (action == Action::Nothing)
        return;
    if (!m_powerControl) {
        m_powerControl = new PowerControl(this);
        connect(m_powerControl, &PowerControl::refused, this, [this](const QString& reason) {
            const QString notice =
                QStringLiteral("学习计划已全部完成，但未能让电脑休眠或关机（%1）。").arg(reason);
            showPassingNotice(notice);
            m_awayNotices->tellAway(QStringLiteral("未能休眠或关机"), notice);
        });
    }
    auto* countdown =
        new PlanDoneCountdown(action, m_settings->settings().planDoneCountdown(), this);
    countdown->setAttribute(Qt::WA_DeleteOnClose);
    connect(countdown, &QDialog::accepted, m_powerControl, [this, action] {
        if (action == Action::PowerOff)
            m_powerControl->powerOff();
        else
            m_powerControl->suspend();
    });
    connect(m_session, &StudySession::stateChanged, countdown,
            [countdown](StudySession::State state) {
                if (state == StudySession::State::Running)
                    countdown->reject();
            });
    showInFront(countdown);
}

void MainWindow::showStudyRecord()
{
    if (!m_studyRecordDialog)
        m_studyRecordDialog = new StudyRecordDialog(m_session, this);
    showInFront(m_studyRecordDialog);
}

void MainWindow::showStudyPlan()
{
    if (!m_studyPlanDialog)
        m_studyPlanDialog = new StudyPlanDialog(m_session, this);
    showInFront(m_studyPlanDialog);
}

// The dialog checks once, as it opens, and goes when closed, so the next opening checks again. The
// lesson checked is the page the study view shows, with the portal's words from the settings.
void MainWindow::checkPortal()
{
    if (!m_portalCheckDialog) {
        const QUrl shown = m_studyView->url();
        m_portalCheckDialog = new PortalCheckDialog(
            m_studyView->page()->profile(), m_session,
            WebAddress::isWebAddress(shown) ? shown : QUrl(), m_folders.settingsFilePath(), this);
        m_portalCheckDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_portalCheckDialog, &PortalCheckDialog::saved, m_settings, &SettingsStore::set);
    }
    showInFront(m_portalCheckDialog);
}

void MainWindow::showHelp()
{
    if (!m_helpWindow) {
        m_helpWindow = new HelpWindow(this);
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    showInFront(m_helpWindow);
}

std::array<BrowserView*, 3> MainWindow::views() const
{
    return {m_homeView, m_studyView, m_popupView};
}

void MainWindow::openSettings()
{
    if (!m_settingsDialog) {
        m_settingsDialog =
            new SettingsDialog(m_settings->settings(), m_folders.settingsFilePath(), this);
        m_settingsDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_settingsDialog, &SettingsDialog::saved, m_settings, &SettingsStore::set);
        m_settingsDialog->open();
    }
    m_settingsDialog->raise();
    m_settingsDialog->activateWindow();
}

void MainWindow::bringToFront()
{
    m_tray->showWindow();
}

// A wrong value in the settings file is told first; without a portal to open, or with a value to
// fix, the settings come next.
void MainWindow::reviewSettings()
{
    const PortalSettings& settings = m_settings->settings();
    const QStringList problems = settings.problems();
    if (!problems.isEmpty()) {
        MessageBox::show(this, problems.join(QLatin1Char('\n')) + QStringLiteral("\n\n设置文件：") +
                                   m_folders.settingsFilePath());
    }
    if (!problems.isEmpty() || !settings.hasPortal())
        openSettings();
}

// Each part follows a change of the settings by itself, the session first. A lesson under way
// stays in the study view: a new login address waits for the next sign-in.
void MainWindow::followSettings()
{
    const SettingsStore* store = m_settings;
    connect(store, &SettingsStore::changed, m_session, &StudySession::applySettings);
    connect(store, &SettingsStore::changed, m_homePage, &HomePage::follow);
    connect(store, &SettingsStore::changed, m_awayNotices, [this](const PortalSettings& settings) {
        m_awayNotices->setPhoneAddress(settings.noticeUrl());
    });
    connect(store, &SettingsStore::changed, m_sidePanel,
            [this](const PortalSettings& settings, const PortalSettings& previous) {
                m_sidePanel->setVerificationCodeShown(settings.needsVerificationCode());
                if (WebAddress::originOf(settings.portalLoginUrl()) !=
                    WebAddress::originOf(previous.portalLoginUrl()))
                    m_sidePanel->loginOriginMoved();
            });
    connect(store, &SettingsStore::changed, m_studyView,
            [this](const PortalSettings& settings, const PortalSettings& previous) {
                if (settings.portalLoginUrl() != previous.portalLoginUrl() &&
                    m_session->state() == StudySession::State::NotStarted)
                    m_studyView->load(settings.portalLoginUrl());
            });
}

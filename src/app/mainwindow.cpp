#include "mainwindow.h"

#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/browsingdatacleaner.h"
#include "desktopnotifier.h"
#include "lastlesson.h"
#include "messagebox.h"
#include "objectnames.h"
#include "portal/lessonactions.h"
#include "portal/lessonprobe.h"
#include "settingsdialog.h"
#include "sidepanel.h"
#include "signin/signin.h"
#include "signoutwatch.h"
#include "songtifont.h"
#include "statusreport.h"
#include "study/continuousstudy.h"
#include "study/stuckwatch.h"
#include "study/studyrecord.h"
#include "studyrecorddialog.h"
#include "viewrouter.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <utility>

namespace
{

const QString caption = QStringLiteral("ombrix自动学习型浏览器v1.6");
constexpr int passingNoticeMs = 10000;
const QString studyingCaption = QStringLiteral("正在连续学习");
const QString pauseCaption = QStringLiteral("暂停学习");
const QString resumeCaption = QStringLiteral("继续学习");
const QString muteCaption = QStringLiteral("静音");
const QString unmuteCaption = QStringLiteral("取消静音");

template <typename Object> Object* named(Object* object, const char* objectName)
{
    object->setObjectName(QLatin1String(objectName));
    return object;
}

} // namespace

MainWindow::MainWindow(QWebEngineProfile* profile, const PortalSettings& settings,
                       const AccountFolders& folders, CredentialsFile credentialsFile,
                       QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_folders(folders)
{
    setObjectName(QLatin1String(ObjectNames::mainWindow));
    setWindowTitle(folders.isDefault() ? caption
                                       : caption + QStringLiteral(" - ") + folders.profileName());
    setFont(songTiFont(9));
    setCentralWidget(new QWidget(this));
    createMenu();
    createViews(profile);
    m_sidePanel = new SidePanel(centralWidget());
    m_sidePanel->place(m_layout);
    createViewRouter();
    createStudy();
    createStudyRecord();
    m_cleaner = new BrowsingDataCleaner(profile, {m_homeView, m_studyView, m_popupView}, this);
    connect(m_clearBrowsingData, &QAction::triggered, this, &MainWindow::clearBrowsingData);
    createSignIn(std::move(credentialsFile));
    createStatusBar();
    createUnattendedStudy();
    createLessonResuming();
    fitToScreen();
    start();
}

// Pages must go before the profile they belong to, which outlives the window.
MainWindow::~MainWindow()
{
    delete m_homeView;
    delete m_studyView;
    delete m_popupView;
}

void MainWindow::createMenu()
{
    m_clearBrowsingData =
        named(menuBar()->addAction(QStringLiteral("清除缓存")), ObjectNames::clearBrowsingData);
    // Offered once continuous study has started: before that there is nothing to pause.
    m_pauseStudy = named(menuBar()->addAction(pauseCaption), ObjectNames::pauseStudy);
    m_pauseStudy->setEnabled(false);
    m_resumeLastLesson =
        named(menuBar()->addAction(QStringLiteral("继续上次学习")), ObjectNames::resumeLastLesson);
    m_resumeLastLesson->setEnabled(false);
    m_muteViews = named(menuBar()->addAction(muteCaption), ObjectNames::muteViews);
    connect(m_muteViews, &QAction::triggered, this, &MainWindow::toggleMute);
    m_openSettings = named(menuBar()->addAction(QStringLiteral("设置")), ObjectNames::openSettings);
    connect(m_openSettings, &QAction::triggered, this, &MainWindow::openSettings);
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

void MainWindow::createViewRouter()
{
    auto* router = new ViewRouter(m_homeView, m_studyView, m_popupView, this);
    connect(router, &ViewRouter::signedInShown, this, [this] {
        m_sidePanel->studyButton()->setEnabled(true);
        m_sidePanel->signInButton()->setEnabled(false);
        signedIn();
    });
    connect(router, &ViewRouter::closeRequested, this, &QWidget::close);
}

void MainWindow::createStudy()
{
    m_lessonProbe = new LessonProbe(m_studyView->browserPage(), this);
    m_lessonActions = new LessonActions(m_studyView->browserPage(), this);
    m_study =
        new ContinuousStudy(m_lessonProbe, m_lessonActions, ContinuousStudy::watchIntervalMs, this);
    QPushButton* studyButton = m_sidePanel->studyButton();
    connect(studyButton, &QPushButton::clicked, m_study, &ContinuousStudy::start);
    // Once started, the study is never stopped: the caption stays, paused or not.
    connect(m_study, &ContinuousStudy::stateChanged, studyButton,
            [studyButton] { studyButton->setText(studyingCaption); });
}

// Every click of the study is kept, with the titles of what was studied, for the user to look
// back on from the menu bar. A record that cannot be written is told once; the study goes on.
void MainWindow::createStudyRecord()
{
    m_studyRecord = new StudyRecord(m_folders.stateFolder(), StudyRecord::defaultFileLimit, this);
    connect(m_study, &ContinuousStudy::advanced, m_studyRecord, &StudyRecord::appendNow);
    connect(m_studyRecord, &StudyRecord::appendingFailed, this, [this](const QString& reason) {
        statusBar()->showMessage(QStringLiteral("学习记录未能保存：%1").arg(reason),
                                 passingNoticeMs);
    });
    QAction* showRecord =
        named(menuBar()->addAction(QStringLiteral("学习记录")), ObjectNames::studyRecord);
    connect(showRecord, &QAction::triggered, this, &MainWindow::showStudyRecord);
}

// A sign-in that is never greeted (a wrong password) would go on forever: while one runs, the
// menu bar offers to stop it, and so does Esc.
void MainWindow::createSignIn(CredentialsFile credentialsFile)
{
    m_signIn = new SignIn(
        m_studyView->browserPage(), m_settings.portalLoginUrl(),
        [this] { return m_sidePanel->entries(); }, std::move(credentialsFile), this);
    connect(m_sidePanel->signInButton(), &QPushButton::clicked, this, &MainWindow::startSignIn);
    connect(m_signIn, &SignIn::refused, this,
            [this](const QString& reason) { MessageBox::show(this, reason); });
    connect(m_signIn, &SignIn::savingFailed, this,
            [this](const QString& reason) { MessageBox::show(this, reason); });
    m_stopSignIn =
        named(menuBar()->addAction(QStringLiteral("停止登录 (Esc)")), ObjectNames::stopSignIn);
    m_stopSignIn->setShortcut(QKeySequence(Qt::Key_Escape));
    m_stopSignIn->setShortcutContext(Qt::WindowShortcut);
    m_stopSignIn->setVisible(false);
    connect(m_stopSignIn, &QAction::triggered, m_signIn, &SignIn::stop);
    connect(m_signIn, &SignIn::runningChanged, m_stopSignIn, &QAction::setVisible);
    connect(m_signIn, &SignIn::loginPageElsewhere, this, [this](const QString& origin) {
        statusBar()->showMessage(
            QStringLiteral("登录地址打开的页面来自 %1，不是登录页面的来源，未填写登录信息。")
                .arg(origin),
            passingNoticeMs);
    });
}

void MainWindow::createStatusBar()
{
    for (BrowserView* view : views())
        reportPageTrouble(view);
    m_statusReport = new StatusReport(this);
    auto* text = named(new QLabel(m_statusReport->text()), ObjectNames::statusText);
    // A normal widget, not a message: a passing message from elsewhere covers it only briefly.
    named(statusBar(), ObjectNames::statusBar)->addWidget(text, 1);
    connect(m_statusReport, &StatusReport::textChanged, text, &QLabel::setText);
    connect(m_study, &ContinuousStudy::stateChanged, m_statusReport,
            &StatusReport::studyStateChanged);
    connect(m_study, &ContinuousStudy::chapterAdvanced, m_statusReport,
            &StatusReport::chapterAdvanced);
    connect(m_study, &ContinuousStudy::promptAnswered, m_statusReport,
            &StatusReport::promptAnswered);
    connect(m_signIn, &SignIn::runningChanged, m_statusReport, &StatusReport::signInRunningChanged);
    connect(m_signIn, &SignIn::attempted, m_statusReport, &StatusReport::signInAttempted);
}

// What goes wrong in a page is told in passing; the study goes on by itself.
void MainWindow::reportPageTrouble(BrowserView* view)
{
    connect(view, &BrowserView::recovering, this, [this] {
        statusBar()->showMessage(QStringLiteral("页面进程意外结束，正在重新载入页面……"),
                                 passingNoticeMs);
    });
    connect(view->browserPage(), &BrowserPage::hung, this, [this] {
        statusBar()->showMessage(
            QStringLiteral("页面长时间没有响应，已结束其进程，正在重新载入页面……"),
            passingNoticeMs);
    });
    connect(view->browserPage(), &BrowserPage::certificateRefused, this,
            [this](const QString& host) {
                statusBar()->showMessage(QStringLiteral("%1 的证书无效，已拒绝连接。").arg(host),
                                         passingNoticeMs);
            });
}

// Left alone for hours, the study can be paused and resumed from the menu bar, whose caption
// follows the study whoever paused or restarted it, and the user is told when it stops advancing.
void MainWindow::createUnattendedStudy()
{
    connect(m_pauseStudy, &QAction::triggered, this, &MainWindow::togglePause);
    connect(m_study, &ContinuousStudy::stateChanged, this, [this](ContinuousStudy::State state) {
        m_pauseStudy->setEnabled(state != ContinuousStudy::State::NotStarted);
        m_pauseStudy->setText(state == ContinuousStudy::State::Paused ? resumeCaption
                                                                      : pauseCaption);
    });
    m_desktopNotifier = new DesktopNotifier(this);
    m_stuckWatch = new StuckWatch(
        m_study, m_settings.stuckNoticeMinutes(),
        [this] {
            const QString notice = m_stuckWatch->notice();
            m_statusReport->studyStuck(notice);
            announce(QStringLiteral("连续学习没有进展"), notice);
        },
        this);
    m_signOutWatch =
        new SignOutWatch(m_studyView, m_study, m_signIn, m_settings.signInAgainLimit(), this);
    connect(m_signOutWatch, &SignOutWatch::signedInAgain, m_statusReport,
            &StatusReport::signedInAgain);
    // Signing in is the user's again: the portal would not take the program's sign-in.
    connect(m_signOutWatch, &SignOutWatch::gaveUp, this, [this](const QString& notice) {
        m_sidePanel->signInButton()->setEnabled(true);
        m_statusReport->studyPausedBecause(notice);
        announce(QStringLiteral("门户网站已将您登出"), notice);
    });
}

// The lesson of the last click is kept across restarts; once signed in, the menu bar offers to go
// back to it, or the program does so by itself when the settings say so.
void MainWindow::createLessonResuming()
{
    m_lastLesson = new LastLesson(m_folders.stateFolder(), this);
    connect(m_signOutWatch, &SignOutWatch::lessonChanged, m_lastLesson, &LastLesson::remember);
    connect(m_lastLesson, &LastLesson::changed, this, &MainWindow::offerLastLesson);
    connect(m_lastLesson, &LastLesson::rememberingFailed, this, [this](const QString& reason) {
        statusBar()->showMessage(QStringLiteral("未能记下正在学习的课程：%1").arg(reason),
                                 passingNoticeMs);
    });
    connect(m_signIn, &SignIn::greeted, this, &MainWindow::signedIn);
    connect(m_resumeLastLesson, &QAction::triggered, this, &MainWindow::resumeLastLesson);
}

void MainWindow::signedIn()
{
    m_signedIn = true;
    offerLastLesson();
    if (m_settings.resumeLastLesson() && m_lastLesson->exists() &&
        m_study->state() == ContinuousStudy::State::NotStarted)
        resumeLastLesson();
}

void MainWindow::offerLastLesson()
{
    m_resumeLastLesson->setEnabled(m_signedIn && m_lastLesson->exists());
}

// Like a sign-in, the home view steps aside for the study view; a paused study goes on too.
void MainWindow::resumeLastLesson()
{
    m_homeView->setVisible(false);
    m_studyView->load(m_lastLesson->url());
    m_study->start();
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
    if (m_settings.portalHomeUrl().isValid())
        m_homeView->load(m_settings.portalHomeUrl());
    m_homeView->show();
    m_studyView->show();
    if (m_settings.portalLoginUrl().isValid())
        m_studyView->load(m_settings.portalLoginUrl());
    QCoro::connect(m_signIn->rememberedCredentials(), this, [this](const Credentials& remembered) {
        m_sidePanel->showRemembered(remembered.userName, remembered.password);
    });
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
    m_signIn->start();
}

void MainWindow::clearBrowsingData()
{
    const QString problem = m_cleaner->clearAll();
    if (!problem.isEmpty())
        MessageBox::show(this, QStringLiteral("浏览数据未能全部清除：%1").arg(problem));
}

void MainWindow::togglePause()
{
    if (m_study->isPaused())
        m_study->resume();
    else
        m_study->pause();
}

void MainWindow::toggleMute()
{
    const bool mute = !m_studyView->page()->isAudioMuted();
    for (BrowserView* view : views())
        view->page()->setAudioMuted(mute);
    m_muteViews->setText(mute ? unmuteCaption : muteCaption);
}

// The user may be away: besides the status bar, the taskbar and the desktop tell.
void MainWindow::announce(const QString& summary, const QString& notice)
{
    m_desktopNotifier->notify(summary, notice);
    QApplication::alert(this);
}

void MainWindow::showStudyRecord()
{
    if (!m_studyRecordDialog)
        m_studyRecordDialog = new StudyRecordDialog(m_studyRecord, this);
    m_studyRecordDialog->show();
    m_studyRecordDialog->raise();
    m_studyRecordDialog->activateWindow();
}

std::array<BrowserView*, 3> MainWindow::views() const
{
    return {m_homeView, m_studyView, m_popupView};
}

void MainWindow::openSettings()
{
    if (!m_settingsDialog) {
        m_settingsDialog = new SettingsDialog(m_settings, m_folders.settingsFilePath(), this);
        m_settingsDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_settingsDialog, &SettingsDialog::saved, this, &MainWindow::applySettings);
        m_settingsDialog->open();
    }
    m_settingsDialog->raise();
    m_settingsDialog->activateWindow();
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// A wrong value in the settings file is told first; without a portal to open, or with a value to
// fix, the settings come next.
void MainWindow::reviewSettings()
{
    const QStringList problems = m_settings.problems();
    if (!problems.isEmpty()) {
        MessageBox::show(this, problems.join(QLatin1Char('\n')) + QStringLiteral("\n\n设置文件：") +
                                   m_folders.settingsFilePath());
    }
    if (!problems.isEmpty() || !m_settings.hasPortal())
        openSettings();
}

// A lesson under way stays in the study view: a new login address waits for the next sign-in.
void MainWindow::applySettings(const PortalSettings& settings)
{
    const PortalSettings previous = std::exchange(m_settings, settings);
    m_signIn->setLoginUrl(settings.portalLoginUrl());
    m_stuckWatch->setQuietMinutes(settings.stuckNoticeMinutes());
    m_signOutWatch->setSignInLimit(settings.signInAgainLimit());
    if (settings.portalHomeUrl() != previous.portalHomeUrl())
        m_homeView->load(settings.portalHomeUrl());
    const bool studying = m_study->state() != ContinuousStudy::State::NotStarted;
    if (settings.portalLoginUrl() != previous.portalLoginUrl() && !studying)
        m_studyView->load(settings.portalLoginUrl());
}

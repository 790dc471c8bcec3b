/*
 * Builds a main window of three overlapping browser views, a study button, a sign-in box and a
 * notice box, and connects them to the objects that do the studying, signing in, cleaning and
 * reporting. The constructor creates the widgets first, then the helpers that take pointers to
 * them, and loads the portal's pages last. From then on signals carry the work: the study and the
 * sign-in report their state, and the menu captions and status text follow it. Resizing and
 * activation both lead to one layout step, which works on the rectangles kept in m_layout and
 * moves the controls to the result.
 */
#include "form1.h"

#include "browser/browserview.h"
#include "browser/viewevents.h"
#include "desktopnotifier.h"
#include "messagebox.h"
#include "signin/signin.h"
#include "statusreport.h"
#include "study/continuousstudy.h"
#include "study/pageactions.h"
#include "study/stuckwatch.h"
#include "toolkit/browsingdatacleaner.h"
#include "toolkit/pageprobes.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QWebEnginePage>

namespace
{

const QString caption = QStringLiteral("ombrix自动学习型浏览器v1.6");
const QString noticeText =
    QStringLiteral("ombrix自动学习型浏览器（2016年市学校安全教育平台专版）"
                   "设计目的是为了让大家更快的完成学习任务。虽然只要点一次鼠标就可以完成学习任务，"
                   "但还是建议你认真学习！");
constexpr int recoveryNoticeMs = 10000;
// Each caption names what the next click will do, not the present state: 继续学习 stands there while
// the study is paused.
const QString pauseCaption = QStringLiteral("暂停学习");
const QString resumeCaption = QStringLiteral("继续学习");
const QString muteCaption = QStringLiteral("静音");
const QString unmuteCaption = QStringLiteral("取消静音");

// The design's "宋体"; Linux desktops seldom have it, so the nearest CJK faces stand in.
QFont songTi(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(pointSize);
    return font;
}

// Hands back the pointer it was given, so a control can be created, named and stored in one
// expression. It serves menu actions as well as widgets.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const TwipsRect& rect)
{
    auto* control = named(new QLabel(text, parent), name);
    control->setGeometry(rect.toPixels());
    return control;
}

// A text box is known to assistive technology by the caption of the label beside it.
QLineEdit* textBox(QWidget* parent, const char* name, const QLabel* caption, qreal pointSize,
                   const TwipsRect& rect)
{
    auto* control = named(new QLineEdit(parent), name);
    control->setAccessibleName(caption->text());
    control->setFont(songTi(pointSize));
    control->setGeometry(rect.toPixels());
    return control;
}

} // namespace

Form1::Form1(QWebEngineProfile* profile, const PortalSettings& settings, QWidget* parent)
    : QMainWindow(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption);
    setFont(songTi(9));
    // The views and boxes are children of this plain widget and have no Qt layout: they stay where
    // setGeometry puts them until applyLayoutRule moves them.
    setCentralWidget(new QWidget(this));
    createMenu();
    createViews(profile);
    createPanel();
    // Needs the views and both buttons, so it comes after createViews and createPanel. No member
    // keeps it, as the window owns it as its parent.
    new ViewEvents({this, m_webBrowser1, m_webBrowser2, m_webBrowser3, m_command2, m_command3},
                   this);
    // Created before the study and the sign-in, which share this one object.
    m_probes = new PageProbes(m_webBrowser2, this);
    m_pageActions = new PageActions(m_webBrowser2, this);
    m_study = new ContinuousStudy(m_probes, m_pageActions, m_command2,
                                  ContinuousStudy::watchIntervalMs, this);
    connect(m_command2, &QPushButton::clicked, m_study, &ContinuousStudy::Command2_Click);
    m_cleaner =
        new BrowsingDataCleaner(profile, {m_webBrowser1, m_webBrowser2, m_webBrowser3}, this);
    connect(m_clearhc, &QAction::triggered, this, &Form1::clearhc_Click);
    // Has to come before createStatusBar, which connects to the signals of m_signIn.
    createSignIn();
    createStatusBar();
    createUnattendedStudy();
    fitToScreen();
    Form_Load();
}

// Pages must go before the profile they belong to, which outlives the window.
Form1::~Form1()
{
    // A deleted child takes itself off its parent's list, so the base class does not delete the
    // views a second time.
    delete m_webBrowser1;
    delete m_webBrowser2;
    delete m_webBrowser3;
}

void Form1::createMenu()
{
    m_clearhc = named(menuBar()->addAction(QStringLiteral("清除缓存")), "clearhc");
    // Offered once continuous study has started: before that there is nothing to pause.
    m_pauseStudy = named(menuBar()->addAction(pauseCaption), "pauseStudy");
    m_pauseStudy->setEnabled(false);
    m_muteViews = named(menuBar()->addAction(muteCaption), "muteViews");
    connect(m_muteViews, &QAction::triggered, this, &Form1::muteViews_Click);
}

// A sign-in that is never greeted (a wrong password) would go on forever: while one runs, the
// menu bar offers to stop it, and so does Esc.
void Form1::createSignIn()
{
    // The text boxes are numbered against their order on screen: m_text1 is the verification code,
    // m_text2 the password and m_text3 the user name.
    m_signIn = new SignIn({this, m_webBrowser1, m_webBrowser2, m_text1, m_text2, m_text3}, m_probes,
                          CredentialsFile(), this);
    connect(m_command3, &QPushButton::clicked, m_signIn, [this] { m_signIn->Command3_Click(); });
    m_stopSignIn = named(menuBar()->addAction(QStringLiteral("停止登录 (Esc)")), "stopSignIn");
    m_stopSignIn->setShortcut(QKeySequence(Qt::Key_Escape));
    m_stopSignIn->setShortcutContext(Qt::WindowShortcut);
    // Qt disables an action while it is invisible, and its shortcut with it, so Esc is taken only
    // while runningChanged keeps the action shown.
    m_stopSignIn->setVisible(false);
    connect(m_stopSignIn, &QAction::triggered, m_signIn, &SignIn::stop);
    connect(m_signIn, &SignIn::runningChanged, m_stopSignIn, &QAction::setVisible);
}

void Form1::createStatusBar()
{
    for (BrowserView* view : views()) {
        connect(view, &BrowserView::recovering, this, [this] {
            statusBar()->showMessage(QStringLiteral("页面进程意外结束，正在重新载入页面……"),
                                     recoveryNoticeMs);
        });
    }
    m_statusReport = new StatusReport(this);
    // Filled from text() at once, because textChanged brings only later changes.
    auto* text = named(new QLabel(m_statusReport->text()), "statusText");
    // A normal widget, not a message: a passing message from elsewhere covers it only briefly.
    named(statusBar(), "statusBar")->addWidget(text, 1);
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

// Left alone for hours, the study can be paused and resumed from the menu bar, whose caption
// follows the study whoever paused or restarted it, and the user is told when it stops advancing.
void Form1::createUnattendedStudy()
{
    connect(m_pauseStudy, &QAction::triggered, this, &Form1::pauseStudy_Click);
    connect(m_study, &ContinuousStudy::stateChanged, this, [this](ContinuousStudy::State state) {
        m_pauseStudy->setEnabled(state != ContinuousStudy::State::NotStarted);
        m_pauseStudy->setText(state == ContinuousStudy::State::Paused ? resumeCaption
                                                                      : pauseCaption);
    });
    m_desktopNotifier = new DesktopNotifier(this);
    // The callback reads m_stuckWatch through announceStuck, so it may only run after this
    // assignment is done.
    m_stuckWatch = new StuckWatch(
        m_study, m_settings.stuckNoticeMinutes(), [this] { announceStuck(); }, this);
}

void Form1::createViews(QWebEngineProfile* profile)
{
    // Created bottom first: view 2 lies under view 1, view 3 over both.
    QWidget* client = centralWidget();
    m_webBrowser2 = new BrowserView(QStringLiteral("WebBrowser2"), profile, client);
    m_webBrowser1 = new BrowserView(QStringLiteral("WebBrowser1"), profile, client);
    m_webBrowser3 = new BrowserView(QStringLiteral("WebBrowser3"), profile, client);
    // Hidden explicitly, so showing the window does not bring it up along with its siblings.
    m_webBrowser3->hide();
    placeDesigned(m_webBrowser1, m_layout.webBrowser1);
    placeDesigned(m_webBrowser2, m_layout.webBrowser2);
    placeDesigned(m_webBrowser3, m_layout.webBrowser3);
}

// Runs after createViews, so the button and both boxes lie above the views wherever they overlap.
void Form1::createPanel()
{
    QWidget* client = centralWidget();
    m_command2 = named(new QPushButton(QStringLiteral("连续学习"), client), "Command2");
    m_command2->setFont(songTi(15.75));
    placeDesigned(m_command2, m_layout.command2);
    m_frame1 = createFrame1();
    placeDesigned(m_frame1, m_layout.frame1);
    m_frame2 = createFrame2();
    placeDesigned(m_frame2, m_layout.frame2);
}

// Besides returning the box, it sets the three text box members and m_command3, which the
// constructor and createSignIn use afterwards. Rectangles are relative to the box.
QGroupBox* Form1::createFrame1()
{
    auto* frame = named(new QGroupBox(QStringLiteral("登录"), centralWidget()), "Frame1");
    const QLabel* label10 = label(frame, "Label10", QStringLiteral("用户名"), {240, 300, 615, 255});
    m_text3 = textBox(frame, "Text3", label10, 10.5, {1080, 240, 1455, 375});
    const QLabel* label9 = label(frame, "Label9", QStringLiteral("密  码"), {240, 780, 615, 255});
    m_text2 = textBox(frame, "Text2", label9, 12, {1080, 720, 1455, 375});
    m_text2->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, shown in place of each typed character.
    m_text2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    QLabel* label8 = label(frame, "Label8", QStringLiteral("验证码"), {240, 1320, 615, 255});
    label8->hide();
    m_text1 = textBox(frame, "Text1", label8, 14.25, {1080, 1200, 1455, 405});
    m_text1->hide();
    // Takes the row of the hidden verification code box: both start at 1200 from the top and
    // overlap sideways, so showing that box means moving this button.
    m_command3 = named(new QPushButton(QStringLiteral("登录"), frame), "Command3");
    m_command3->setGeometry(TwipsRect{720, 1200, 1575, 540}.toPixels());
    return frame;
}

QGroupBox* Form1::createFrame2()
{
    auto* frame = named(new QGroupBox(QStringLiteral("注意"), centralWidget()), "Frame2");
    // Taller than designed: the design counted on a 12-pixel bitmap face, and the notice must show
    // whole in the CJK faces that stand in for it.
    label(frame, "Label6", noticeText, {240, 240, 2295, 1935})->setWordWrap(true);
    // Starts just below the notice, which ends at 240 + 1935 = 2175. A taller notice means moving
    // this label and the one under it.
    QLabel* label1 =
        label(frame, "Label1", QStringLiteral("欢迎免费定制远程培训软件"), {240, 2256, 2415, 255});
    QFont bold = songTi(9);
    bold.setBold(true);
    label1->setFont(bold);
    label1->setStyleSheet(QStringLiteral("color: red;"));
    label(frame, "Label7", QStringLiteral("建议分辨率：1440*900以上"), {240, 2880, 2175, 255});
    return frame;
}

void Form1::placeDesigned(QWidget* control, const TwipsRect& rect)
{
    control->setGeometry(rect.toPixels());
}

// Opens at the designed client size, or smaller when the screen is smaller.
void Form1::fitToScreen()
{
    // The designed size is that of the client area alone, so the heights of the menu bar and
    // status bar are added to it.
    QSize size(TwipsRect::toPixels(15120), TwipsRect::toPixels(9915) +
                                               menuBar()->sizeHint().height() +
                                               statusBar()->sizeHint().height());
    // Width and height are limited separately: 1000 x 800 on an available 1366 x 728 becomes 1000
    // x 728. Without a screen the size stays as designed.
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size());
    // The window is not shown yet, so Qt holds the resize event back until it is, and the layout
    // rule first runs with all controls in place.
    resize(size);
}

void Form1::Form_Load()
{
    for (BrowserView* view : views())
        view->setSilent(true);
    // A URL that is not valid is skipped, which leaves its view shown but without a page.
    if (m_settings.portalHomeUrl().isValid())
        m_webBrowser1->Navigate(m_settings.portalHomeUrl());
    m_webBrowser1->show();
    m_webBrowser2->show();
    if (m_settings.portalLoginUrl().isValid())
        m_webBrowser2->Navigate(m_settings.portalLoginUrl());
    m_signIn->readRememberedCredentials();
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void Form1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event on losing activation too, hence the second test. The first also keeps
    // out other changes, such as the font set in the constructor before the views exist.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void Form1::Form_Resize()
{
    applyLayoutRule(LayoutRule::Mode::Resize);
}

void Form1::Form_Activate()
{
    applyLayoutRule(LayoutRule::Mode::Activate);
}

// Needs all the controls to exist. The width is the window's without its frame, while the height
// includes the frame and title bar: a 760 pixel frame with a 22 pixel status bar gives 738, turned
// into twips.
void Form1::applyLayoutRule(LayoutRule::Mode mode)
{
    const float clientWidth = TwipsRect::fromPixels(width());
    // The status bar is the window's own edge, like its title and menu bars: the views stay clear
    // of it.
    const float outerHeight =
        TwipsRect::fromPixels(frameGeometry().height() - statusBar()->height());
    // The result replaces m_layout and is the input of the next call, so each resize or activation
    // builds on the one before, not on the designed layout.
    m_layout = LayoutRule::apply(m_layout, clientWidth, outerHeight, mode);
    placeDesigned(m_webBrowser1, m_layout.webBrowser1);
    placeDesigned(m_frame1, m_layout.frame1);
    placeDesigned(m_frame2, m_layout.frame2);
    placeDesigned(m_command2, m_layout.command2);
    placeDesigned(m_webBrowser2, m_layout.webBrowser2);
    update();
    placeDesigned(m_webBrowser3, m_layout.webBrowser3);
}

void Form1::clearhc_Click()
{
    // An empty text means that everything was cleared, and then nothing is shown to the user.
    const QString problem = m_cleaner->Command5_Click();
    if (!problem.isEmpty())
        MessageBox::show(this, QStringLiteral("浏览数据未能全部清除：%1").arg(problem));
}

// Leaves the caption alone: the stateChanged handler in createUnattendedStudy sets it, so it
// follows the state the study really reached.
void Form1::pauseStudy_Click()
{
    if (m_study->isPaused())
        m_study->resume();
    else
        m_study->pause();
}

void Form1::muteViews_Click()
{
    // View 2 alone decides the direction and all three views get the result, so they agree after a
    // click even if they differed before.
    const bool mute = !m_webBrowser2->page()->isAudioMuted();
    for (BrowserView* view : views())
        view->page()->setAudioMuted(mute);
    m_muteViews->setText(mute ? unmuteCaption : muteCaption);
}

void Form1::announceStuck()
{
    // Read once, so that the status bar and the desktop notification carry the same words.
    const QString notice = m_stuckWatch->notice();
    m_statusReport->studyStuck(notice);
    m_desktopNotifier->notify(QStringLiteral("连续学习没有进展"), notice);
    // Marks the window in the task bar, and does nothing when the window is already active.
    QApplication::alert(this);
}

// In order of their numbers, which is not the stacking order. The pointers are set in createViews,
// so it must not be called earlier.
std::array<BrowserView*, 3> Form1::views() const
{
    return {m_webBrowser1, m_webBrowser2, m_webBrowser3};
}

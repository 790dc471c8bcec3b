#include "mainmenus.h"

#include "objectnames.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace
{

const QString pauseCaption = QStringLiteral("暂停学习");
const QString resumeCaption = QStringLiteral("继续学习");
const QString muteCaption = QStringLiteral("静音");
const QString unmuteCaption = QStringLiteral("取消静音");

using ObjectNames::named;

QAction* addAction(QWidget* to, const QString& caption, const char* objectName,
                   const QKeySequence& shortcut = {})
{
    QAction* action = named(new QAction(caption, to), objectName);
    action->setShortcut(shortcut);
    to->addAction(action);
    return action;
}

} // namespace

MainMenus::MainMenus(QMenuBar* bar) : QObject(bar)
{
    m_clearBrowsingData =
        addAction(bar, QStringLiteral("清除缓存"), ObjectNames::clearBrowsingData);
    createStudyMenu(bar);
    createPortalMenu(bar);
    m_openSettings = addAction(bar, QStringLiteral("设置(&T)…"), ObjectNames::openSettings);
    createHelpMenu(bar);
    showStudyState(StudySession::State::NotStarted);
    showSignInRunning(false);
    showLastLessonResumable(false);
}

QMenu* MainMenus::addMenu(QMenuBar* bar, const QString& title, const char* objectName)
{
    QMenu* menu = named(new QMenu(title, bar), objectName);
    bar->addMenu(menu);
    return menu;
}

void MainMenus::createStudyMenu(QMenuBar* bar)
{
    QMenu* menu = addMenu(bar, QStringLiteral("学习(&S)"), ObjectNames::studyMenu);
    m_pauseStudy = addAction(menu, pauseCaption, ObjectNames::pauseStudy);
    m_resumeLastLesson =
        addAction(menu, QStringLiteral("继续上次学习"), ObjectNames::resumeLastLesson);
    menu->addSeparator();
    m_studyPlan = addAction(menu, QStringLiteral("学习计划…"), ObjectNames::studyPlan);
    m_studyRecord = addAction(menu, QStringLiteral("学习记录…"), ObjectNames::studyRecord);
    // The first menu ends with quitting, as desktop programs have it.
    menu->addSeparator();
    m_quit = addAction(menu, QStringLiteral("退出"), ObjectNames::quit,
                       QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::QuitRole);
}

void MainMenus::createPortalMenu(QMenuBar* bar)
{
    QMenu* menu = addMenu(bar, QStringLiteral("门户(&P)"), ObjectNames::portalMenu);
    // A sign-in that is never greeted (a wrong password) would go on forever: while one runs,
    // this stops it, and so does Esc anywhere in the window. The entry stays in its place, greyed
    // while no sign-in runs, so that nothing moves.
    m_stopSignIn = addAction(menu, QStringLiteral("停止登录"), ObjectNames::stopSignIn,
                             QKeySequence(Qt::Key_Escape));
    m_stopSignIn->setShortcutContext(Qt::WindowShortcut);
    m_checkPortal = addAction(menu, QStringLiteral("检查门户…"), ObjectNames::portalCheck);
    menu->addSeparator();
    m_muteViews = addAction(menu, muteCaption, ObjectNames::muteViews);
}

void MainMenus::createHelpMenu(QMenuBar* bar)
{
    QMenu* menu = addMenu(bar, QStringLiteral("帮助(&H)"), ObjectNames::helpMenu);
    m_showHelp = addAction(menu, QStringLiteral("使用说明"), ObjectNames::showHelp,
                           QKeySequence::HelpContents);
    menu->addSeparator();
    m_about = addAction(menu, QStringLiteral("关于 ombrix"), ObjectNames::about);
    m_about->setMenuRole(QAction::AboutRole);
}

void MainMenus::showStudyState(StudySession::State state)
{
    m_pauseStudy->setEnabled(state != StudySession::State::NotStarted);
    m_pauseStudy->setText(state == StudySession::State::Paused ? resumeCaption : pauseCaption);
}

void MainMenus::showSignInRunning(bool running)
{
    m_stopSignIn->setEnabled(running);
}

void MainMenus::showMuted(bool muted)
{
    m_muteViews->setText(muted ? unmuteCaption : muteCaption);
}

void MainMenus::showLastLessonResumable(bool resumable)
{
    m_resumeLastLesson->setEnabled(resumable);
}

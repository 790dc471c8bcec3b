#pragma once

#include "session/studysession.h"

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

// The menu bar's commands, each once: 清除缓存 first, where it has always been; then 学习 (the
// study, and quitting), 门户 (the sign-in and the portal), 设置 and 帮助. The menus word their
// entries after what they are told; the window connects the entries to what they do.
class MainMenus : public QObject
{
    Q_OBJECT

public:
    explicit MainMenus(QMenuBar* bar);

    QAction* clearBrowsingData() const { return m_clearBrowsingData; }
    QAction* pauseStudy() const { return m_pauseStudy; }
    QAction* resumeLastLesson() const { return m_resumeLastLesson; }
    QAction* studyPlan() const { return m_studyPlan; }
    QAction* studyRecord() const { return m_studyRecord; }
    QAction* quit() const { return m_quit; }
    QAction* stopSignIn() const { return m_stopSignIn; }
    QAction* checkPortal() const { return m_checkPortal; }
    QAction* muteViews() const { return m_muteViews; }
    QAction* openSettings() const { return m_openSettings; }
    QAction* showHelp() const { return m_showHelp; }
    QAction* about() const { return m_about; }

    // Pausing is offered once continuous study has started; paused, the entry resumes.
    void showStudyState(StudySession::State state);
    void showSignInRunning(bool running);
    void showMuted(bool muted);
    void showLastLessonResumable(bool resumable);

private:
    QMenu* addMenu(QMenuBar* bar, const QString& title, const char* objectName);
    void createStudyMenu(QMenuBar* bar);
    void createPortalMenu(QMenuBar* bar);
    void createHelpMenu(QMenuBar* bar);

    QAction* m_clearBrowsingData = nullptr;
    QAction* m_pauseStudy = nullptr;
    QAction* m_resumeLastLesson = nullptr;
    QAction* m_studyPlan = nullptr;
    QAction* m_studyRecord = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_stopSignIn = nullptr;
    QAction* m_checkPortal = nullptr;
    QAction* m_muteViews = nullptr;
    QAction* m_openSettings = nullptr;
    QAction* m_showHelp = nullptr;
    QAction* m_about = nullptr;
};

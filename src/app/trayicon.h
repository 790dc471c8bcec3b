#pragma once

#include <QObject>

class QAction;
class QSystemTrayIcon;
class QWidget;

// The program's place in the desktop's tray, where the desktop shows one: its tooltip tells what
// the status bar tells, its menu shows the window, pauses or resumes the study and quits, and a
// click on it shows the window or puts it away.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // `pauseStudy` and `quit` are the menu bar's own entries, so both menus say the same.
    TrayIcon(QWidget* window, QAction* pauseStudy, QAction* quit);

    // Whether the icon is in a tray: the window can then be put away there.
    bool isShown() const;
    void showStatus(const QString& status);
    // Shows the window over the others, restored if it was minimised.
    void showWindow();

private:
    void toggleWindow();

    QWidget* m_window;
    QSystemTrayIcon* m_icon = nullptr;
};

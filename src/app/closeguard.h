#pragma once

#include <QObject>

class StudySession;
class TrayIcon;
class QWidget;

// Closing the window ends the program and with it a study under way. While continuous study
// runs, a close by the user asks first: put the window away in the tray (where there is one),
// quit, or cancel. Quitting on purpose, and what the home page may close, closes unasked.
class CloseGuard : public QObject
{
    Q_OBJECT

public:
    CloseGuard(QWidget* window, const StudySession* session, TrayIcon* tray);

    // Ends the program without asking.
    void closeUnasked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Answer { PutInTray, Quit, Cancel };
    Answer ask() const;

    QWidget* m_window;
    const StudySession* m_session;
    TrayIcon* m_tray;
    bool m_unasked = false;
};

#include "closeguard.h"

#include "messagebox.h"
#include "objectnames.h"
#include "session/studysession.h"
#include "trayicon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>

CloseGuard::CloseGuard(QWidget* window, const StudySession* session, TrayIcon* tray)
    : QObject(window), m_window(window), m_session(session), m_tray(tray)
{
    window->installEventFilter(this);
}

// A window put away in the tray is not the last window closed when it closes: the program is
// ended here, whatever the window's state.
void CloseGuard::closeUnasked()
{
    const QScopedValueRollback unasked(m_unasked, true);
    if (m_window->close())
        QCoreApplication::quit();
}

bool CloseGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::Close || m_unasked ||
        m_session->state() != StudySession::State::Running)
        return false;
    switch (ask()) {
    case Answer::Quit:
        return false;
    case Answer::PutInTray:
        m_window->hide();
        break;
    case Answer::Cancel:
        break;
    }
    event->ignore();
    return true;
}

CloseGuard::Answer CloseGuard::ask() const
{
    QMessageBox question(QMessageBox::Question, MessageBox::applicationTitle(),
                         QStringLiteral("正在连续学习：关闭窗口将停止学习。"),
                         QMessageBox::NoButton, m_window);
    question.setObjectName(QLatin1String(ObjectNames::closeQuestion));
    QPushButton* putInTray = m_tray->isShown() ? question.addButton(QStringLiteral("最小化到托盘"),
                                                                    QMessageBox::AcceptRole)
                                               : nullptr;
    QPushButton* quit = question.addButton(QStringLiteral("退出"), QMessageBox::DestructiveRole);
    QPushButton* cancel = question.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    question.setDefaultButton(putInTray ? putInTray : cancel);
    question.setEscapeButton(cancel);
    question.exec();
    if (question.clickedButton() == quit)
        return Answer::Quit;
    if (putInTray && question.clickedButton() == putInTray)
        return Answer::PutInTray;
    return Answer::Cancel;
}

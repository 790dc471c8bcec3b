#include "awaynotices.h"

#include "notices/desktopnotifier.h"
#include "notices/phonenotifier.h"
#include "session/studysession.h"

#include <QApplication>
#include <QWidget>

AwayNotices::AwayNotices(StudySession* session, const QUrl& phoneAddress, QWidget* window)
    : QObject(window), m_window(window), m_desktopNotifier(new DesktopNotifier(this)),
      m_phoneNotifier(new PhoneNotifier(phoneAddress, PhoneNotifier::defaultBound, this))
{
    connect(m_phoneNotifier, &PhoneNotifier::failed, this, [this](const QString& reason) {
        emit passingNotice(QStringLiteral("通知未能发送到手机：%1。").arg(reason));
    });
    const std::pair<void (StudySession::*)(const QString&), QString> titles[] = {
        {&StudySession::stuck, QStringLiteral("连续学习没有进展")},
        {&StudySession::portalOutage, QStringLiteral("门户无法访问")},
        {&StudySession::portalBack, QStringLiteral("门户已恢复")},
        {&StudySession::planCompleted, QStringLiteral("学习计划已全部完成")},
        {&StudySession::signInGivenBack, QStringLiteral("门户网站已将您登出")},
    };
    for (const auto& [signal, title] : titles) {
        connect(session, signal, this,
                [this, title](const QString& notice) { tellAway(title, notice); });
    }
}

void AwayNotices::tellAway(const QString& title, const QString& notice)
{
    m_desktopNotifier->notify(title, notice);
    m_phoneNotifier->notify(title, notice);
    QApplication::alert(m_window);
}

void AwayNotices::setPhoneAddress(const QUrl& address)
{
    m_phoneNotifier->setAddress(address);
}

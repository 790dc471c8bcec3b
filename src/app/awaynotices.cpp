#include "awaynotices.h"

#include "notices/desktopnotifier.h"
#include "notices/phonenotifier.h"
#include "portal/loadfailurewords.h"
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
    connect(session, &StudySession::stuck, this,
            [this](double quietMinutes, StudySession::StuckCause cause) {
                tellAway(QStringLiteral("连续学习没有进展"), stuckNotice(quietMinutes, cause));
            });
    connect(session, &StudySession::portalOutage, this,
            [this](const LoadFailure& failure, int minutes, bool studyRuns) {
                tellAway(QStringLiteral("门户无法访问"),
                         portalOutageNotice(failure, minutes, studyRuns));
            });
    connect(session, &StudySession::portalBack, this, [this](bool studyRuns) {
        tellAway(QStringLiteral("门户已恢复"), portalBackNotice(studyRuns));
    });
    connect(session, &StudySession::planCompleted, this, [this](int count) {
        tellAway(QStringLiteral("学习计划已全部完成"), planCompletedNotice(count));
    });
    connect(session, &StudySession::signInGivenBack, this, [this](const SignInGivenBack& why) {
        tellAway(QStringLiteral("门户网站已将您登出"), signInGivenBackNotice(why));
    });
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

QString AwayNotices::stuckNotice(double quietMinutes, StudySession::StuckCause cause)
{
    const QString why = cause == StudySession::StuckCause::MediaCannotPlay
                            ? QStringLiteral("本节视频无法播放，请您处理。")
                            : QStringLiteral("课程可能已学完，或页面需要您处理。");
    return QStringLiteral("连续学习已 %1 分钟没有进展：%2").arg(QString::number(quietMinutes), why);
}

QString AwayNotices::planCompletedNotice(int count)
{
    return QStringLiteral("学习计划已全部完成：%1 门课程都已学完，连续学习已暂停。").arg(count);
}

// The notices promise the study's going on only where one runs.
QString AwayNotices::portalOutageNotice(const LoadFailure& failure, int minutes, bool studyRuns)
{
    return QStringLiteral("门户已有 %1 分钟无法访问（%2），ombrix 会继续重试%3")
        .arg(minutes)
        .arg(LoadFailureWords::of(failure),
             studyRuns ? QStringLiteral("，门户恢复后自动继续学习。") : QStringLiteral("。"));
}

QString AwayNotices::portalBackNotice(bool studyRuns)
{
    return studyRuns ? QStringLiteral("门户已恢复访问，连续学习继续进行。")
                     : QStringLiteral("门户已恢复访问。");
}

QString AwayNotices::signInGivenBackNotice(const SignInGivenBack& why)
{
    using Reason = SignInGivenBack::Reason;
    switch (why.reason) {
    case Reason::NeedsVerificationCode:
        return QStringLiteral("门户网站已将您登出，登录需要输入验证码，无法自动重新登录：连续学习已"
                              "暂停，请输入验证码后重新登录。");
    case Reason::TooManySignIns:
        return QStringLiteral("门户网站已将您登出，%1 分钟内已自动重新登录 %2 次：连续学习已暂停，"
                              "请登录后继续学习。")
            .arg(why.minutes)
            .arg(why.signIns);
    case Reason::NoEntries:
        return QStringLiteral("没有可用的登录信息：门户网站已将您登出，无法自动重新登录，"
                              "连续学习已暂停，请登录后继续学习。");
    case Reason::TimedOut:
        return QStringLiteral("门户网站已将您登出，自动重新登录在 %1 秒内没有完成（登录页面没有"
                              "打开或没有应答）：连续学习已暂停，请登录后继续学习。")
            .arg(why.seconds);
    case Reason::Stopped:
        return QStringLiteral("门户网站已将您登出，自动重新登录已停止：连续学习已暂停，"
                              "请登录后继续学习。");
    case Reason::SignInRefused:
        return why.message;
    case Reason::NotGreeted:
        break;
    }
    return QStringLiteral("门户网站已将您登出，自动重新登录没有成功：连续学习已暂停，"
                          "请检查用户名和密码后重新登录。");
}

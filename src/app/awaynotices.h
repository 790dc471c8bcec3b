#pragma once

#include "session/studysession.h"

#include <QObject>
#include <QString>

class DesktopNotifier;
class PhoneNotifier;
class QUrl;
class QWidget;
struct LoadFailure;
struct SignInGivenBack;

// What the user may be away for: the study stopped advancing, the portal went away or came back,
// the plan is done, signing in is the user's again. The session reports what happened; here it is
// worded, and each goes out under its title to the taskbar, the desktop and the phone. The status
// bar shows the same words for what it shows of them.
class AwayNotices : public QObject
{
    Q_OBJECT

public:
    // `window` is the one the taskbar draws attention to.
    AwayNotices(StudySession* session, const QUrl& phoneAddress, QWidget* window);

    // Sends `notice` under `title` wherever the user may be.
    void tellAway(const QString& title, const QString& notice);
    void setPhoneAddress(const QUrl& address);

    static QString stuckNotice(double quietMinutes, StudySession::StuckCause cause);
    static QString planCompletedNotice(int count);
    static QString portalOutageNotice(const LoadFailure& failure, int minutes, bool studyRuns);
    static QString portalBackNotice(bool studyRuns);
    static QString signInGivenBackNotice(const SignInGivenBack& why);

signals:
    // A notice did not reach the phone: `notice` says it in passing.
    void passingNotice(const QString& notice);

private:
    QWidget* m_window;
    DesktopNotifier* m_desktopNotifier;
    PhoneNotifier* m_phoneNotifier;
};

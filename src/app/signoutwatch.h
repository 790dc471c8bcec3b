#pragma once

#include <QObject>
#include <QUrl>
#include <chrono>
#include <deque>
#include <qcoro/qcorotask.h>

class BrowserView;
class ContinuousStudy;
class SignIn;

// Keeps continuous study going when the portal signs the user out: once the study view, or a
// frame in it, shows the login page, it signs in again at the top of the study view and opens
// the lesson it was studying again. Portals lock accounts that sign in too often, so past the
// sign-in limit within half an hour, or when a sign-in is not greeted, it pauses the study and
// says why.
class SignOutWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::minutes limitWindow{30};
    static constexpr int submitsPerSignIn = 2;

    SignOutWatch(BrowserView* studyView, ContinuousStudy* study, SignIn* signIn, int signInLimit,
                 QObject* parent = nullptr);

    // How many sign-ins it may make within limitWindow; 0 pauses the study at the first sign-out.
    void setSignInLimit(int limit) { m_signInLimit = limit; }

    // Whether `url` is the sign-in's login page (same origin and path, any query).
    bool isLoginPage(const QUrl& url) const;

signals:
    // The study view's address at a click differs from the one before: another lesson.
    void lessonChanged(const QUrl& lesson);
    void signedInAgain();
    // The study was paused because signing in again did not help; `notice` tells the user why.
    void gaveUp(const QString& notice);

private:
    using Clock = std::chrono::steady_clock;

    void onDocumentComplete(const QUrl& url);
    void rememberLesson();
    QCoro::Task<> signInAgain();
    bool mayStillSignIn();
    void giveUp(const QString& notice);

    BrowserView* m_studyView;
    ContinuousStudy* m_study;
    SignIn* m_signIn;
    int m_signInLimit;
    // The lesson address the study goes back to: the study view's address at the last click.
    QUrl m_lessonUrl;
    std::deque<Clock::time_point> m_signIns;
    bool m_signingIn = false;
};

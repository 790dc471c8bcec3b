#pragma once

#include "signin/signin.h"
#include "signingivenback.h"

#include <QObject>
#include <QUrl>
#include <chrono>
#include <deque>
#include <qcoro/qcorotask.h>

class BrowserPage;
class ContinuousStudy;
class LastLesson;
class QWebEngineLoadingInfo;

// Keeps continuous study going when the portal signs the user out: once the study view, or a
// frame that the lesson itself put in and sent there, shows the login page (or the top document
// is refused with 401 or 403, or fails to load the login page), it signs in again at
// the top of the study view and opens the last lesson again. Portals lock accounts that sign in too
// often, so past the sign-in limit within half an hour, or when a sign-in is not greeted, it pauses
// the study and says why; so it does at once when signing in needs a verification code, or the
// login address has moved away from the origin the password belongs to.
class SignOutWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::minutes limitWindow{30};
    static constexpr int submitsPerSignIn = 2;

    SignOutWatch(BrowserPage* studyPage, ContinuousStudy* study, SignIn* signIn,
                 const LastLesson* lastLesson, int signInLimit, QObject* parent = nullptr);

    // How many sign-ins it may make within limitWindow; 0 pauses the study at the first sign-out.
    void setSignInLimit(int limit) { m_signInLimit = limit; }

signals:
    void signedInAgain();
    // The study was paused because signing in again did not help, for `why`.
    void gaveUp(const SignInGivenBack& why);

private:
    using Clock = std::chrono::steady_clock;

    void onDocumentComplete(const QUrl& url, bool isTopDocument, const QStringList& framedIn,
                            const QUrl& referrer, const QList<int>& framePath);
    void onLoadingChanged(const QWebEngineLoadingInfo& loading);
    bool isWatching() const;
    bool isSentByTheLesson(const QStringList& framedIn, const QUrl& referrer) const;
    QCoro::Task<> signInIfTheLessonsFrame(QList<int> framePath);
    QCoro::Task<> signInAgain();
    SignInGivenBack givenBackFor(SignIn::Outcome outcome) const;
    bool mayStillSignIn();
    void giveUp(const SignInGivenBack& why);

    BrowserPage* m_studyPage;
    ContinuousStudy* m_study;
    SignIn* m_signIn;
    const LastLesson* m_lastLesson;
    int m_signInLimit;
    // Whether the study has clicked in this run: before, the study view may show the login page
    // because nobody has signed in yet.
    bool m_studied = false;
    std::deque<Clock::time_point> m_signIns;
    bool m_signingIn = false;
};

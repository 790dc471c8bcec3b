#pragma once

#include <QHash>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <chrono>
#include <optional>

// What an account keeps in its ombrix.conf: the portal addresses opened at start-up, how long
// continuous study may go without a click before the user is told, whether the last lesson is
// resumed by itself once signed in, how often the program may sign in again on its own after the
// portal signed the user out, whether the portal asks for a verification code at sign-in, the
// address that the user's notices go to besides the desktop, whether the computer is kept awake
// while studying and what it does once the study plan is done, and the texts and places by which
// the program finds its way in the portal's pages. The settings table says what each key may hold
// and its default.
class PortalSettings
{
public:
    static constexpr int defaultWatchIntervalMs = 5000;
    static constexpr std::chrono::seconds defaultPlanDoneCountdown{60};

    enum class PlanDoneAction { Nothing, Suspend, PowerOff };

    // Every key at its default.
    PortalSettings();
    PortalSettings(const QUrl& home, const QUrl& login);
    PortalSettings(const QUrl& home, const QUrl& login, double stuckNoticeMinutes);

    // A missing file or key keeps the default; a value that the table's check rejects keeps it
    // too (an address is left empty, so it is never navigated to) and is described in
    // problems(). A file that holds a private value (the notice address) is made readable by its
    // owner alone.
    static PortalSettings load(const QString& path);

    // Writes every value into the file at path, replacing it whole; its other keys and lines stay
    // as they are, and a value that was rejected gives way to the one in use. With a private
    // value the file is made private (0600). The reason on failure, when the file is left as it
    // was; else empty.
    QString save(const QString& path) const;

    // The value of a key of the settings table, of the type the table gives it.
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);

    QUrl portalHomeUrl() const;
    QUrl portalLoginUrl() const;
    double stuckNoticeMinutes() const;
    bool resumeLastLesson() const;
    void setResumeLastLesson(bool resume);
    // Sign-ins the program may make on its own within half an hour.
    int signInAgainLimit() const;
    void setSignInAgainLimit(int limit);
    // The portal checks a code the user reads off the login page: each sign-in submits once.
    bool needsVerificationCode() const;
    void setNeedsVerificationCode(bool needs);
    // Where notices go besides the desktop; empty for nowhere.
    QUrl noticeUrl() const;
    void setNoticeUrl(const QUrl& url);
    // Whether the computer is kept from suspending while continuous study runs.
    bool keepAwake() const;
    void setKeepAwake(bool keepAwake);
    PlanDoneAction whenPlanDone() const;
    void setWhenPlanDone(PlanDoneAction action);
    // How long the user has to cancel what is done once the plan is done. Not in the file: the
    // program always gives a minute; tests make it shorter.
    std::chrono::seconds planDoneCountdown() const { return m_planDoneCountdown; }
    void setPlanDoneCountdown(std::chrono::seconds countdown) { m_planDoneCountdown = countdown; }
    // How often continuous study looks at the lesson. Not in the file: the program always looks
    // every 5 seconds; tests and benchmarks make it quicker.
    int watchIntervalMs() const { return m_watchIntervalMs; }
    void setWatchIntervalMs(int intervalMs) { m_watchIntervalMs = intervalMs; }
    // Whether both addresses are known.
    bool hasPortal() const { return !portalHomeUrl().isEmpty() && !portalLoginUrl().isEmpty(); }
    QStringList problems() const { return m_problems; }
    // The text of a rejected value as the file has it, so that it can be shown for fixing;
    // nullopt when the key's value was not rejected.
    std::optional<QString> rejectedText(const QString& key) const;

private:
    QHash<QString, QVariant> m_values;
    int m_watchIntervalMs = defaultWatchIntervalMs;
    std::chrono::seconds m_planDoneCountdown = defaultPlanDoneCountdown;
    QStringList m_problems;
    QHash<QString, QString> m_rejectedTexts;
};

#pragma once

#include <QHash>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <chrono>
#include <optional>

// What an account keeps in its ombrix.conf: a value for each key of the settings table, which says
// what each key means, what it may hold and its default; and two paces that are not in the file,
// which tests make quicker. The typed getters serve the parts that follow one setting; everything
// else, tests' changes too, goes by value() and setValue().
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
    int signInAgainLimit() const;
    bool needsVerificationCode() const;
    // Empty for nowhere.
    QUrl noticeUrl() const;
    bool keepAwake() const;
    PlanDoneAction whenPlanDone() const;
    void setWhenPlanDone(PlanDoneAction action);
    // The next chapter is taken only once the chapter's video and audio have played to their end.
    bool advancesAfterMedia() const;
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

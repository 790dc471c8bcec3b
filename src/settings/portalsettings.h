#pragma once

#include <QHash>
#include <QStringList>
#include <QUrl>
#include <optional>

class QSettings;

// What an account keeps in its ombrix.conf: the portal addresses opened at start-up, how long
// continuous study may go without a click before the user is told, whether the last lesson is
// resumed by itself once signed in, how often the program may sign in again on its own after the
// portal signed the user out, whether the portal asks for a verification code at sign-in, and the
// address that the user's notices go to besides the desktop. There are no built-in addresses: until
// the user gives them, the window has no portal to open.
class PortalSettings
{
public:
    static constexpr double defaultStuckNoticeMinutes = 10;
    static constexpr double maxStuckNoticeMinutes = 24 * 60;
    static constexpr char homeUrlKey[] = "portalHomeUrl";
    static constexpr char loginUrlKey[] = "portalLoginUrl";
    static constexpr char stuckNoticeMinutesKey[] = "stuckNoticeMinutes";
    static constexpr char resumeLastLessonKey[] = "resumeLastLesson";
    static constexpr char signInAgainLimitKey[] = "signInAgainLimit";
    static constexpr char needsVerificationCodeKey[] = "needsVerificationCode";
    static constexpr char noticeUrlKey[] = "noticeUrl";
    // Portals lock accounts that sign in too often.
    static constexpr int defaultSignInAgainLimit = 3;
    static constexpr int maxSignInAgainLimit = 1000;
    static constexpr int defaultWatchIntervalMs = 5000;

    PortalSettings() = default;
    PortalSettings(const QUrl& home, const QUrl& login,
                   double stuckNoticeMinutes = defaultStuckNoticeMinutes);

    // A missing file or key keeps the default; a value that is not an http(s) address is
    // rejected (left empty, so it is never navigated to) and described in problems(), and so is
    // a quiet time that is not a number of minutes above 0 and up to a day, a resumeLastLesson or
    // needsVerificationCode that is neither true nor false, and a sign-in limit that is not a
    // whole number from 0 to maxSignInAgainLimit (these fall back to the default). The notice
    // address may be empty; its text is never shown, for it may carry a private token.
    static PortalSettings load(const QString& path);
    // Minutes above 0 and up to a day, written with a decimal point; nullopt for anything else.
    static std::optional<double> minutesFrom(const QString& text);
    static std::optional<bool> switchFrom(const QString& text);
    static std::optional<int> signInLimitFrom(const QString& text);
    // An http(s) address, or the empty one for none; nullopt for anything else.
    static std::optional<QUrl> noticeUrlFrom(const QString& text);

    // Writes every value into the file at path, replacing it whole; its other keys and lines stay
    // as they are, and a value that was rejected gives way to the one in use. With a notice
    // address the file is made private (0600). The reason on failure, when the file is left as it
    // was; else empty.
    QString save(const QString& path) const;

    QUrl portalHomeUrl() const { return m_portalHomeUrl; }
    QUrl portalLoginUrl() const { return m_portalLoginUrl; }
    double stuckNoticeMinutes() const { return m_stuckNoticeMinutes; }
    bool resumeLastLesson() const { return m_resumeLastLesson; }
    void setResumeLastLesson(bool resume) { m_resumeLastLesson = resume; }
    // Sign-ins the program may make on its own within half an hour.
    int signInAgainLimit() const { return m_signInAgainLimit; }
    void setSignInAgainLimit(int limit) { m_signInAgainLimit = limit; }
    // The portal checks a code the user reads off the login page: each sign-in submits once.
    bool needsVerificationCode() const { return m_needsVerificationCode; }
    void setNeedsVerificationCode(bool needs) { m_needsVerificationCode = needs; }
    // Where notices go besides the desktop; empty for nowhere.
    QUrl noticeUrl() const { return m_noticeUrl; }
    void setNoticeUrl(const QUrl& url) { m_noticeUrl = url; }
    // How often continuous study looks at the lesson. Not in the file: the program always looks
    // every 5 seconds; tests and benchmarks make it quicker.
    int watchIntervalMs() const { return m_watchIntervalMs; }
    void setWatchIntervalMs(int intervalMs) { m_watchIntervalMs = intervalMs; }
    // Whether both addresses are known.
    bool hasPortal() const { return !m_portalHomeUrl.isEmpty() && !m_portalLoginUrl.isEmpty(); }
    QStringList problems() const { return m_problems; }
    // The text of a rejected value as the file has it, so that it can be shown for fixing;
    // nullopt when the key's value was not rejected.
    std::optional<QString> rejectedText(const QString& key) const;

private:
    // Whether a rejected text may be quoted in problems(), which the user is shown.
    enum class Quoting { Quoted, Private };
    // The key's value, or `fallback` when the file lacks it or `parse` rejects its text; a
    // rejected text is kept and told in problems(), with what was `expected` instead.
    template <typename Value, typename Parse>
    Value read(const QSettings& file, const char* key, Value fallback, Parse parse,
               const QString& expected, Quoting quoting = Quoting::Quoted);

    QUrl m_portalHomeUrl;
    QUrl m_portalLoginUrl;
    double m_stuckNoticeMinutes = defaultStuckNoticeMinutes;
    bool m_resumeLastLesson = false;
    int m_signInAgainLimit = defaultSignInAgainLimit;
    bool m_needsVerificationCode = false;
    QUrl m_noticeUrl;
    int m_watchIntervalMs = defaultWatchIntervalMs;
    QStringList m_problems;
    QHash<QString, QString> m_rejectedTexts;
};

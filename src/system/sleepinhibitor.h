#pragma once

#include <QDBusConnection>
#include <QObject>
#include <chrono>

class LogindInhibitor;
class PortalInhibitor;

// Keeps the computer from suspending while held, both ways where both are there: systemd-logind's
// inhibitor stops the suspend itself, the desktop portal's tells the desktop not to try. The
// screen may still blank and lock. When neither way is to be had the user is told once, and the
// program goes on as before.
class SleepInhibitor : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultBound{10000};

    // The system and session buses, reached only when first held.
    explicit SleepInhibitor(QObject* parent = nullptr);
    SleepInhibitor(const QDBusConnection& systemBus, const QDBusConnection& sessionBus,
                   std::chrono::milliseconds bound, QObject* parent = nullptr);

    void setHeld(bool held);
    // Whether either way holds now.
    bool isHeld() const;

signals:
    void heldChanged(bool held);
    // Neither way could be held: `reason` names what each answered. Told the first time only.
    void unavailable(const QString& reason);
    void releaseFailed(const QString& reason);

private:
    void connectWays();
    void refused();

    LogindInhibitor* m_logind;
    PortalInhibitor* m_portal;
    bool m_wanted = false;
    bool m_held = false;
    // What each way answered when last asked; empty while it is asked, or held.
    QString m_logindRefusal;
    QString m_portalRefusal;
    bool m_toldUnavailable = false;
};

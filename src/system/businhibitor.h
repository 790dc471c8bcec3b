#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <chrono>
#include <optional>

class QDBusPendingCallWatcher;

// One way of keeping the computer awake, asked of a service on a bus: held while wanted, let go
// when not. Every call is asynchronous and bounded, so the window never waits on the bus. An
// answer that comes after the hold stopped being wanted is let go at once; a refusal is told, and
// stands until the hold is wanted anew.
class BusInhibitor : public QObject
{
    Q_OBJECT

public:
    // Whether the service has granted the hold, and it has not been let go since.
    bool isHeld() const { return m_held; }
    void setWanted(bool wanted);
    // Who is asked, for the user's words.
    virtual QString service() const = 0;

signals:
    void heldChanged(bool held);
    // An ask ended without a hold while it was wanted: `reason` says why.
    void refused(const QString& reason);
    // Letting go failed: the service may hold on until the program ends.
    void releaseFailed(const QString& reason);

protected:
    // `bus`, or the bus of `type` reached only when first asked.
    BusInhibitor(std::optional<QDBusConnection> bus, QDBusConnection::BusType type,
                 std::chrono::milliseconds bound, QObject* parent);

    QDBusConnection bus() const;
    std::chrono::milliseconds bound() const { return m_bound; }
    virtual QDBusMessage inhibitCall() const = 0;
    // Keeps what the service's answer grants; false when it grants nothing usable.
    virtual bool keep(const QDBusMessage& answer) = 0;
    // Gives up what keep() kept.
    virtual void letGo() = 0;

private:
    void ask();
    void answered(QDBusPendingCallWatcher* call);

    std::optional<QDBusConnection> m_bus;
    QDBusConnection::BusType m_type;
    std::chrono::milliseconds m_bound;
    bool m_wanted = false;
    bool m_held = false;
    QDBusPendingCallWatcher* m_asking = nullptr;
};

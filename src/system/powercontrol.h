#pragma once

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <optional>

// Asks systemd-logind to suspend or to power the computer off, as the user's own act would but
// without asking for a password: a refusal (by policy, or because another program holds the
// system awake) is told, never tried again. The call is asynchronous and bounded.
class PowerControl : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultBound{15000};

    // The system bus, reached only when first asked.
    explicit PowerControl(QObject* parent = nullptr);
    PowerControl(const QDBusConnection& systemBus, QObject* parent = nullptr);

    void suspend();
    void powerOff();

signals:
    // logind did not do what it was asked: `reason` says why.
    void refused(const QString& reason);

private:
    void ask(const QString& method);

    std::optional<QDBusConnection> m_bus;
};

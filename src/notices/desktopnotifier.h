#pragma once

#include <QDBusConnection>
#include <QObject>
#include <optional>

// Shows a notice through the desktop's notification service (org.freedesktop.Notifications) when
// one answers on the bus. The call is asynchronous and its failure is silent: the window never
// waits on the bus, and the caller shows the notice its own way too. A later notice replaces the
// one still on screen.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    // Uses the session bus, reached only when the first notice is sent.
    explicit DesktopNotifier(QObject* parent = nullptr);
    DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // Both are shown as written: the service takes no mark-up from them.
    void notify(const QString& summary, const QString& body);

private:
    QDBusConnection bus() const;

    std::optional<QDBusConnection> m_bus;
    uint m_shownId = 0;
};

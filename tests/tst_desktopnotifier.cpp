#include "notices/desktopnotifier.h"
#include "testenvironment.h"

#include <QDBusConnection>
#include <QProcess>

namespace
{

// Stands in for the desktop's notification service and records each Notify it is sent.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    static constexpr uint firstId = 7;
    struct Call {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        int expireTimeout;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int expireTimeout)
    {
        calls.append({appName, replacesId, summary, body, expireTimeout});
        return replacesId ? replacesId : firstId;
    }
};

} // namespace

// Notices shown through the desktop's notification service.
class TestDesktopNotifier : public QObject
{
    Q_OBJECT

private slots:
    // The notice reaches a notification service on the bus; a second one replaces the first.
    void desktopNotifierCallsTheNotificationService()
    {
        QProcess daemon;
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        QVERIFY2(daemon.waitForStarted(), "dbus-daemon (Debian package dbus) is needed");
        QVERIFY(daemon.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        {
            QDBusConnection serviceBus = QDBusConnection::connectToBus(address, "service");
            FakeNotifications service;
            QVERIFY(serviceBus.registerObject("/org/freedesktop/Notifications", &service,
                                              QDBusConnection::ExportAllSlots));
            QVERIFY(serviceBus.registerService("org.freedesktop.Notifications"));

            DesktopNotifier notifier(QDBusConnection::connectToBus(address, "client"));
            notifier.notify("连续学习没有进展", "第一次");
            QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, waitTimeoutMs);
            const FakeNotifications::Call first = service.calls.first();
            QCOMPARE(first.appName, QStringLiteral("ombrix"));
            QCOMPARE(first.replacesId, 0u);
            QCOMPARE(first.summary, QStringLiteral("连续学习没有进展"));
            QCOMPARE(first.body, QStringLiteral("第一次"));
            QCOMPARE(first.expireTimeout, 0);

            // The reply carrying the id comes after the call: let it arrive before the next one.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    notifier.notify("连续学习没有进展", "再一次");
                    return service.calls.last().replacesId == FakeNotifications::firstId;
                }(),
                waitTimeoutMs);
            QCOMPARE(service.calls.last().body, QStringLiteral("再一次"));

            // The service reads the body as mark-up: text from a page arrives escaped.
            notifier.notify("<b>连续学习没有进展</b>", "<img src=\"file:///tmp/x\"> & <b>粗</b>");
            QTRY_COMPARE_WITH_TIMEOUT(service.calls.last().summary,
                                      QStringLiteral("<b>连续学习没有进展</b>"), waitTimeoutMs);
            QCOMPARE(
                service.calls.last().body,
                QStringLiteral("&lt;img src=\"file:///tmp/x\"&gt; &amp; &lt;b&gt;粗&lt;/b&gt;"));
        }
        QDBusConnection::disconnectFromBus("service");
        QDBusConnection::disconnectFromBus("client");
        daemon.kill();
        daemon.waitForFinished();
    }
};

OMBRIX_TEST_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"

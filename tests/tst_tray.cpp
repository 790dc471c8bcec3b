#include "app/objectnames.h"
#include "portalfixture.h"
#include "testenvironment.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

using namespace fixture;

namespace
{

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

// Stands in for the desktop's tray: a StatusNotifierWatcher with a host, which records the items
// that register with it.
class TrayHost : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const
    {
        const QMutexLocker locker(&m_lock);
        return m_items;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        // An item may name itself by its path only; then its connection is the service.
        const QString item = service.startsWith('/') ? message.service() : service;
        const QMutexLocker locker(&m_lock);
        m_items << item;
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex m_lock;
    QStringList m_items;
};

// Everything a tray icon needs that the test machine lacks: an X display, a session bus of
// its own, and the tray host on it, in a thread of its own so that the program's calls to it are
// answered while the test waits.
class TrayDesktop
{
public:
    bool start(QString* problem)
    {
        // Both end with the test, also when it crashes.
        for (QProcess* process : {&m_display, &m_bus})
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_display.start("Xvfb",
                        {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        if (!m_display.waitForStarted() || !m_display.waitForReadyRead(20000)) {
            *problem = "Xvfb (Debian package xvfb) is needed";
            return false;
        }
        qputenv("DISPLAY", ":" + m_display.readLine().trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");

        m_config.setFileTemplate(QDir::tempPath() + "/tst_tray-XXXXXX.conf");
        m_config.open();
        // No services to start on demand: nothing of this machine's desktop joins the bus.
        m_config.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                       "<auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        m_config.flush();
        m_bus.start("dbus-daemon", QStringList{"--config-file=" + m_config.fileName(), "--nofork",
                                               "--print-address"});
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(10000)) {
            *problem = "dbus-daemon (Debian package dbus) is needed";
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
        return true;
    }

    // Once the application object exists, before anything asks for a tray.
    bool startHost(QString* problem)
    {
        m_hostThread.start();
        m_host.moveToThread(&m_hostThread);
        QDBusConnection hostBus =
            QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), "host");
        if (!hostBus.registerObject(watcherPath, &m_host,
                                    QDBusConnection::ExportAllSlots |
                                        QDBusConnection::ExportAllProperties) ||
            !hostBus.registerService(watcherService)) {
            *problem = "the tray host could not join the bus";
            return false;
        }
        return true;
    }

    ~TrayDesktop()
    {
        QDBusConnection::disconnectFromBus("host");
        m_hostThread.quit();
        m_hostThread.wait();
        for (QProcess* process : {&m_bus, &m_display}) {
            process->kill();
            process->waitForFinished();
        }
    }

    const TrayHost& host() const { return m_host; }

private:
    QProcess m_display;
    QProcess m_bus;
    QTemporaryFile m_config;
    QThread m_hostThread;
    TrayHost m_host;
};

TrayDesktop* desktop = nullptr;
QString desktopProblem;

// Calls `method` of the program's tray item on the bus and waits for the answer, letting the
// program answer meanwhile.
QDBusMessage callItem(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending =
        QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), "test")
            .asyncCall(call);
    waitUntil([&pending] { return pending.isFinished(); });
    return pending.reply();
}

struct MenuEntry {
    int id = 0;
    QString label;
};

// The entries of a dbusmenu layout, depth first.
void readLayout(const QDBusArgument& layout, QList<MenuEntry>* entries)
{
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    entries->append({id, properties.value("label").toString()});
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        readLayout(child.variant().value<QDBusArgument>(), entries);
    }
    layout.endArray();
    layout.endStructure();
}

} // namespace

// The tray, with a tray host on the desktop's bus: the program's icon registers there, tells
// the study's state, and its menu and click reach the window.
class TestTray : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(desktop, qPrintable(desktopProblem));
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    }

    void iconRegistersAndItsMenuWorks()
    {
        PortalFixture f;
        f.window().show();
        QTRY_COMPARE_WITH_TIMEOUT(desktop->host().items().size(), 1, waitTimeoutMs);
        const QString item = desktop->host().items().constFirst();
        const QString itemPath = QStringLiteral("/StatusNotifierItem");
        const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
        const auto property = [&](const QString& name) {
            const QDBusMessage reply = callItem(item, itemPath, "org.freedesktop.DBus.Properties",
                                                "Get", {itemInterface, name});
            return reply.arguments().value(0).value<QDBusVariant>().variant();
        };

        // The tooltip tells what the status bar tells.
        const auto toolTip = [&] {
            const QDBusArgument tip = property("ToolTip").value<QDBusArgument>();
            QString icon, title, text;
            tip.beginStructure();
            tip >> icon;
            tip.beginArray();
            while (!tip.atEnd()) {
                int width = 0, height = 0;
                QByteArray pixels;
                tip.beginStructure();
                tip >> width >> height >> pixels;
                tip.endStructure();
            }
            tip.endArray();
            tip >> title >> text;
            tip.endStructure();
            return title + text;
        };
        const auto* status = f.control<QLabel>(ObjectNames::statusText);
        QCOMPARE(toolTip(), status->text());
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/lesson/?count=50")));
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(toolTip() == status->text() && toolTip().contains("连续学习"),
                                 waitTimeoutMs);

        // A click puts the window away and brings it back.
        callItem(item, itemPath, itemInterface, "Activate", {0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(!f.window().isVisible(), waitTimeoutMs);
        callItem(item, itemPath, itemInterface, "Activate", {0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(f.window().isVisible(), waitTimeoutMs);

        // Its menu: 显示窗口, the study's pause, 退出.
        const QString menuPath = property("Menu").value<QDBusObjectPath>().path();
        const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
        const auto entries = [&] {
            const QDBusMessage reply =
                callItem(item, menuPath, menuInterface, "GetLayout", {0, -1, QStringList{"label"}});
            QList<MenuEntry> read;
            readLayout(reply.arguments().value(1).value<QDBusArgument>(), &read);
            QMap<QString, int> byLabel;
            for (const MenuEntry& entry : read) {
                if (!entry.label.isEmpty())
                    byLabel.insert(entry.label, entry.id);
            }
            return byLabel;
        };
        QCOMPARE(entries().keys(), (QStringList{"显示窗口", "暂停学习", "退出"}));
        const auto click = [&](const QString& label) {
            callItem(item, menuPath, menuInterface, "Event",
                     {entries().value(label), QStringLiteral("clicked"),
                      QVariant::fromValue(QDBusVariant(0)), 0u});
        };
        click("暂停学习");
        QTRY_COMPARE_WITH_TIMEOUT(f.session().state(), StudySession::State::Paused, waitTimeoutMs);
        QVERIFY(entries().contains("继续学习"));
        click("继续学习");
        QTRY_COMPARE_WITH_TIMEOUT(f.session().state(), StudySession::State::Running, waitTimeoutMs);

        // Closed while studying, the window may go to the tray; 显示窗口 brings it back.
        QStringList seen;
        answerNextBox("最小化到托盘", &seen);
        f.window().close();
        QCOMPARE(QSet<QString>(seen.begin() + 2, seen.end()),
                 (QSet<QString>{"最小化到托盘", "退出", "取消"}));
        QVERIFY(!f.window().isVisible());
        QCOMPARE(f.session().state(), StudySession::State::Running);
        click("显示窗口");
        QTRY_VERIFY_WITH_TIMEOUT(f.window().isVisible(), waitTimeoutMs);

        // 退出 quits unasked, study or not, also from the window put away.
        callItem(item, itemPath, itemInterface, "Activate", {0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(!f.window().isVisible(), waitTimeoutMs);
        // The program's event loop ends: run one, as the program does, and see it end.
        bool ended = true;
        QTimer::singleShot(0, [&] { click("退出"); });
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, [&ended] {
            ended = false;
            QCoreApplication::quit();
        });
        bound.start(waitTimeoutMs);
        QCoreApplication::exec();
        QVERIFY(ended);
        QVERIFY(!f.window().isVisible());
    }
};

int main(int argc, char** argv)
{
    TestEnvironment environment;
    auto trayDesktop = std::make_unique<TrayDesktop>();
    const bool started = trayDesktop->start(&desktopProblem);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ombrix"));
    if (started && trayDesktop->startHost(&desktopProblem))
        desktop = trayDesktop.get();
    TestTray testObject;
    const int status = QTest::qExec(&testObject, argc, argv);
    // The bus connections go while the application object still exists.
    desktop = nullptr;
    trayDesktop.reset();
    return status;
}

#include "tst_tray.moc"

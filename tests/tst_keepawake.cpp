#include "app/objectnames.h"
#include "app/plandonecountdown.h"
#include "app/statusreport.h"
#include "portalfixture.h"
#include "settings/settingstable.h"
#include "system/sleepinhibitor.h"
#include "testenvironment.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTemporaryDir>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

using namespace fixture;

namespace
{

const QString why = QStringLiteral("ombrix 正在连续学习");

// A bus daemon of the test's own, so that no test depends on the machine's buses: a session-like
// configuration that lets anyone own any name, listening on a socket in `folder`.
class PrivateBus
{
public:
    PrivateBus(const QString& folder, const QString& name)
        : m_address(QStringLiteral("unix:path=%1/%2").arg(folder, name))
    {
        const QString config = QStringLiteral("%1/%2.conf").arg(folder, name);
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("the bus configuration could not be written");
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC"
                                  " \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/"
                                  "busconfig.dtd\">\n"
                                  "<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>%1</listen>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                  "    <allow eavesdrop=\"true\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                       .arg(m_address)
                       .toUtf8());
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                        QStringLiteral("--config-file=") + config});
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // The daemon prints its address once it listens.
    bool isListening()
    {
        return m_daemon.waitForStarted() && m_daemon.waitForReadyRead(waitTimeoutMs);
    }
    QString address() const { return m_address; }

private:
    QString m_address;
    QProcess m_daemon;
};

// Stands in for systemd-logind: hands out an inhibitor's descriptor as logind does, the write end
// of a pipe, and sees it closed when the program's copy is the last to go.
class StandInLogind : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // Answers every call as a policy that allows nothing does.
    bool refuses = false;
    // Keeps its answers to Inhibit until answerHeld().
    bool delays = false;
    QList<QStringList> inhibits;
    int closed = 0;
    int refusals = 0;
    QStringList powerCalls;

    int open() const { return int(inhibits.size()) - refusals - closed; }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        inhibits.append({what, who, why, mode});
        if (refuses) {
            ++refusals;
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Permission denied"));
            return {};
        }
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            qFatal("no pipe");
        auto* watch = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        connect(watch, &QSocketNotifier::activated, this, [this, watch, end = ends[0]] {
            char byte;
            if (::read(end, &byte, 1) > 0)
                return;
            watch->setEnabled(false);
            watch->deleteLater();
            ::close(end);
            ++closed;
        });
        const QDBusUnixFileDescriptor handedOut(ends[1]); // a copy of its own
        ::close(ends[1]);
        if (delays) {
            setDelayedReply(true);
            m_held.append({connection(), message().createReply(QVariant::fromValue(handedOut))});
        }
        return handedOut;
    }
    void Suspend(bool interactive) { power(QStringLiteral("Suspend"), interactive); }
    void PowerOff(bool interactive) { power(QStringLiteral("PowerOff"), interactive); }

public:
    // Sends the answers kept back, and keeps no copy of their descriptors.
    void answerHeld()
    {
        for (auto& [bus, answer] : m_held)
            bus.send(answer);
        m_held.clear();
    }

private:
    QList<std::pair<QDBusConnection, QDBusMessage>> m_held;

    void power(const QString& method, bool interactive)
    {
        powerCalls << QStringLiteral("%1(%2)").arg(method, interactive ? "true" : "false");
        if (refuses)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Permission denied"));
    }
};

// A request the stand-in portal handed out; closing it lets the inhibitor go.
class StandInRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    using QObject::QObject;
    bool closed = false;

public slots:
    void Close() { closed = true; }
};

// Stands in for the desktop portal's Inhibit interface.
class StandInPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public:
    struct Call {
        QString window;
        uint flags;
        QString reason;
    };
    QList<Call> calls;
    QList<StandInRequest*> requests;
    // Keeps its answers until answerHeld().
    bool delays = false;

    void answerHeld()
    {
        for (auto& [bus, answer] : m_held)
            bus.send(answer);
        m_held.clear();
    }

    int open() const
    {
        return int(std::count_if(requests.cbegin(), requests.cend(),
                                 [](const StandInRequest* r) { return !r->closed; }));
    }

public slots:
    QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options)
    {
        calls.append({window, flags, options.value(QStringLiteral("reason")).toString()});
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1").arg(requests.size());
        auto* request = new StandInRequest(this);
        requests << request;
        connection().registerObject(path, request, QDBusConnection::ExportAllSlots);
        if (delays) {
            setDelayedReply(true);
            m_held.append(
                {connection(), message().createReply(QVariant::fromValue(QDBusObjectPath(path)))});
        }
        return QDBusObjectPath(path);
    }

private:
    QList<std::pair<QDBusConnection, QDBusMessage>> m_held;
};

// The two stand-ins on the private buses, each there or not as a test wants.
struct StandIns {
    enum LogindKind { NoLogind, Logind, RefusingLogind };

    StandIns(LogindKind withLogind, bool withPortal)
        : system(QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"),
                                               QStringLiteral("stand-in logind"))),
          session(QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                QStringLiteral("stand-in portal")))
    {
        logind.refuses = withLogind == RefusingLogind;
        if (withLogind != NoLogind) {
            system.registerObject("/org/freedesktop/login1", &logind,
                                  QDBusConnection::ExportAllSlots);
            system.registerService("org.freedesktop.login1");
        }
        if (withPortal) {
            session.registerObject("/org/freedesktop/portal/desktop", &portal,
                                   QDBusConnection::ExportAllSlots);
            session.registerService("org.freedesktop.portal.Desktop");
        }
    }
    ~StandIns()
    {
        QDBusConnection::disconnectFromBus(system.name());
        QDBusConnection::disconnectFromBus(session.name());
    }

    QDBusConnection system;
    QDBusConnection session;
    StandInLogind logind;
    StandInPortal portal;
};

QString statusText(PortalFixture& f)
{
    return f.statusReport()->text();
}

bool heldOffShown(PortalFixture& f)
{
    return statusText(f).contains(QStringLiteral("已阻止电脑休眠"));
}

void pressPauseOrResume(PortalFixture& f)
{
    f.control<QAction>(ObjectNames::pauseStudy)->trigger();
}

QStringList messagesContaining(const QSignalSpy& messages, const QString& text)
{
    QStringList found;
    for (const QList<QVariant>& message : messages) {
        if (message.first().toString().contains(text))
            found << message.first().toString();
    }
    return found;
}

} // namespace

// The computer kept awake while continuous study runs, and what it does once the study plan is
// done, against a stand-in logind and desktop portal on buses of the test's own.
class TestKeepAwake : public QObject
{
    Q_OBJECT

    QTemporaryDir m_busFolder;
    std::unique_ptr<PrivateBus> m_systemBus;
    std::unique_ptr<PrivateBus> m_sessionBus;

    static void setQuietMinutes(PortalFixture& f, double minutes)
    {
        PortalSettings settings = f.settingsStore().settings();
        settings.setValue("stuckNoticeMinutes", minutes);
        f.applySettings(settings);
    }

private slots:
    // Before anything reaches a bus: the program's buses are the test's.
    void initTestCase()
    {
        m_systemBus = std::make_unique<PrivateBus>(m_busFolder.path(), "system");
        m_sessionBus = std::make_unique<PrivateBus>(m_busFolder.path(), "session");
        QVERIFY2(m_systemBus->isListening() && m_sessionBus->isListening(),
                 "dbus-daemon (Debian package dbus) is needed");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_systemBus->address().toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_sessionBus->address().toUtf8());
        const StandIns both(StandIns::Logind, true);
        QVERIFY(QDBusConnection::systemBus().interface()->isServiceRegistered(
            "org.freedesktop.login1"));
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            "org.freedesktop.portal.Desktop"));
    }

    // Nothing is held before a study; within seconds of 连续学习 both ways hold, with the
    // program's reason, and the status bar says so. 暂停学习, a setting turned off, the
    // no-progress notice and the window's close let go; 继续学习, the setting turned on again and
    // a study that goes on take them again.
    void holdsWhileStudyingAndLetsGo()
    {
        StandIns s(StandIns::Logind, true);
        {
            PortalFixture f;
            f.quickenWatches();
            QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=1000")));
            QVERIFY(s.logind.inhibits.isEmpty());
            QVERIFY(s.portal.calls.isEmpty());
            QVERIFY(!heldOffShown(f));

            f.control<QPushButton>(ObjectNames::studyButton)->click();
            QTRY_VERIFY_WITH_TIMEOUT(s.logind.open() == 1 && s.portal.open() == 1, waitTimeoutMs);
            QCOMPARE(s.logind.inhibits.first(), (QStringList{"sleep", "ombrix", why, "block"}));
            QCOMPARE(s.portal.calls.first().window, QString());
            QCOMPARE(s.portal.calls.first().flags, 4u);
            QCOMPARE(s.portal.calls.first().reason, why);
            QTRY_VERIFY_WITH_TIMEOUT(heldOffShown(f), waitTimeoutMs);

            pressPauseOrResume(f);
            QTRY_VERIFY_WITH_TIMEOUT(s.logind.closed == 1 && s.portal.open() == 0, waitTimeoutMs);
            QVERIFY(!heldOffShown(f));
            pressPauseOrResume(f);
            QTRY_VERIFY_WITH_TIMEOUT(s.logind.open() == 1 && s.portal.open() == 1, waitTimeoutMs);
            QCOMPARE(s.logind.inhibits.size(), 2);

            PortalSettings settings = f.settingsStore().settings();
            settings.setValue(SettingsTable::keepAwake, false);
            f.applySettings(settings);
            QTRY_VERIFY_WITH_TIMEOUT(s.logind.closed == 2 && s.portal.open() == 0, waitTimeoutMs);
            settings.setValue(SettingsTable::keepAwake, true);
            f.applySettings(settings);
            QTRY_VERIFY_WITH_TIMEOUT(s.logind.open() == 1 && s.portal.open() == 1, waitTimeoutMs);

            // Quiet from the next click on; a lesson of one chapter has nothing more to click.
            setQuietMinutes(f, 0.05);
            QSignalSpy stuck(&f.session(), &StudySession::stuck);
            const int chapter = highestChapterRequested(f.portal());
            QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) > chapter, waitTimeoutMs);
            QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=1")));
            QTRY_COMPARE_WITH_TIMEOUT(stuck.count(), 1, waitTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(s.logind.closed == 3 && s.portal.open() == 0, waitTimeoutMs);
            QCOMPARE(f.session().state(), StudySession::State::Running);

            QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=1000")));
            QTRY_VERIFY_WITH_TIMEOUT(s.logind.open() == 1 && s.portal.open() == 1, waitTimeoutMs);
            QCOMPARE(s.logind.inhibits.size(), 4);
        }
        QTRY_VERIFY_WITH_TIMEOUT(s.logind.closed == 4 && s.portal.open() == 0, waitTimeoutMs);
        QCOMPARE(s.portal.requests.size(), 4);
    }

    // A hold let go before its answers came (a pause pressed at once on a slow bus) keeps
    // nothing: the descriptor is closed and the request closed as soon as they arrive.
    void lateAnswerIsLetGo()
    {
        StandIns s(StandIns::Logind, true);
        s.logind.delays = s.portal.delays = true;
        SleepInhibitor inhibitor;
        QSignalSpy held(&inhibitor, &SleepInhibitor::heldChanged);
        inhibitor.setHeld(true);
        QTRY_VERIFY_WITH_TIMEOUT(s.logind.inhibits.size() == 1 && s.portal.calls.size() == 1,
                                 waitTimeoutMs);
        inhibitor.setHeld(false);
        s.logind.answerHeld();
        s.portal.answerHeld();
        QTRY_VERIFY_WITH_TIMEOUT(s.logind.closed == 1 && s.portal.requests.first()->closed,
                                 waitTimeoutMs);
        QVERIFY(!inhibitor.isHeld());
        QCOMPARE(held.count(), 0);
    }

    // With neither way to be had, the user is told once, in the status bar, and the study goes
    // on as before.
    void toldOnceWhenNeitherWayHolds_data()
    {
        QTest::addColumn<int>("logind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no logind, no portal")
            << int(StandIns::NoLogind) << "systemd-logind：不在总线上";
        QTest::newRow("refused by policy")
            << int(StandIns::RefusingLogind) << "systemd-logind：被系统策略拒绝";
    }

    void toldOnceWhenNeitherWayHolds()
    {
        QFETCH(int, logind);
        QFETCH(QString, reason);
        StandIns s(StandIns::LogindKind(logind), false);
        PortalFixture f;
        f.quickenWatches();
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=1000")));
        QSignalSpy messages(f.window().statusBar(), &QStatusBar::messageChanged);
        f.control<QPushButton>(ObjectNames::studyButton)->click();
        QTRY_COMPARE_WITH_TIMEOUT(messagesContaining(messages, "无法阻止电脑休眠").size(), 1,
                                  waitTimeoutMs);
        const QString told = messagesContaining(messages, "无法阻止电脑休眠").first();
        QVERIFY2(told.contains(reason) && told.contains("桌面门户：不在总线上"), qPrintable(told));

        pressPauseOrResume(f);
        pressPauseOrResume(f);
        const int chapter = highestChapterRequested(f.portal());
        QTRY_VERIFY_WITH_TIMEOUT(highestChapterRequested(f.portal()) >= chapter + 2, waitTimeoutMs);
        QCOMPARE(messagesContaining(messages, "无法阻止电脑休眠").size(), 1);
        QCOMPARE(s.logind.inhibits.size(), logind == StandIns::RefusingLogind ? 2 : 0);
        QCOMPARE(f.session().state(), StudySession::State::Running);
        QVERIFY(!heldOffShown(f));
    }

    // A plan of one short lesson studied to its end lets go of the computer and counts down to
    // what the settings say; logind is asked once the time is up or at 立即执行, not interactive,
    // and never after 取消. A refusal is told, and not tried again.
    void actsOnceThePlanIsDone_data()
    {
        using Action = PortalSettings::PlanDoneAction;
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("countdown");
        QTest::addColumn<QString>("press"); // a button's name, or empty for none
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("asked");

        QTest::newRow("suspend after the countdown")
            << Action::Suspend << 2 << QString() << false << QStringList{"Suspend(false)"};
        QTest::newRow("cancelled")
            << Action::Suspend << 30 << QString(ObjectNames::cancelPlanDoneAction) << false
            << QStringList();
        QTest::newRow("power off at once, refused")
            << Action::PowerOff << 30 << QString(ObjectNames::runPlanDoneActionNow) << true
            << QStringList{"PowerOff(false)"};
    }

    void actsOnceThePlanIsDone()
    {
        QFETCH(PortalSettings::PlanDoneAction, action);
        QFETCH(int, countdown);
        QFETCH(QString, press);
        QFETCH(bool, refused);
        QFETCH(QStringList, asked);

        StandIns s(StandIns::Logind, true);
        PortalFixture f;
        PortalSettings settings = f.settingsStore().settings();
        settings.setValue("stuckNoticeMinutes", 0.05);
        settings.setWhenPlanDone(action);
        settings.setPlanDoneCountdown(std::chrono::seconds(countdown));
        settings.setWatchIntervalMs(quickWatchIntervalMs);
        f.applySettings(settings);
        f.session().markSignedIn();
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=2")));
        QCOMPARE(f.session().addShownLessonToPlan(), QString());
        QSignalSpy completed(&f.session(), &StudySession::planCompleted);
        QSignalSpy messages(f.window().statusBar(), &QStatusBar::messageChanged);
        f.session().startPlan();
        QTRY_VERIFY_WITH_TIMEOUT(s.logind.open() == 1, waitTimeoutMs);

        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 2 * waitTimeoutMs);
        QPointer<PlanDoneCountdown> shown = f.window().findChild<PlanDoneCountdown*>();
        QVERIFY(shown && shown->isVisible());
        const QString what = action == PortalSettings::PlanDoneAction::Suspend ? "休眠" : "关机";
        QCOMPARE(shown->findChild<QLabel*>(ObjectNames::planDoneCountdownText)->text(),
                 QStringLiteral("学习计划已全部完成：%1 秒后%2").arg(countdown).arg(what));
        QTRY_VERIFY_WITH_TIMEOUT(s.logind.open() == 0 && s.portal.open() == 0, waitTimeoutMs);
        QVERIFY(s.logind.powerCalls.isEmpty());

        s.logind.refuses = refused;
        if (!press.isEmpty())
            shown->findChild<QPushButton*>(press)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!shown, waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(s.logind.powerCalls, asked, waitTimeoutMs);
        if (refused) {
            QTRY_COMPARE_WITH_TIMEOUT(messagesContaining(messages, "未能让电脑休眠或关机").size(),
                                      1, waitTimeoutMs);
            QVERIFY2(messagesContaining(messages, "未能让电脑休眠或关机")
                         .first()
                         .contains("被系统策略拒绝"),
                     qPrintable(messagesContaining(messages, "未能").join('\n')));
        }
        QCOMPARE(s.logind.powerCalls, asked);
    }
};

OMBRIX_TEST_MAIN(TestKeepAwake)
#include "tst_keepawake.moc"

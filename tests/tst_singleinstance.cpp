/*
 * Starts the real program in separate processes and checks that one account keeps one running
 * copy, while another profile runs beside it. The helpers turn a profile name into its folders,
 * its command line and a probe of its socket, so that a test can tell when a started program is
 * ready. The portal is started and both accounts' settings files are written before the first
 * test, since the started programs share these folders. The silent client is tested without a
 * process, on an instance inside the test itself.
 */
#include "portalfixture.h"
#include "program/singleinstance.h"
#include "settings/accountfolders.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace fixture;

namespace
{

const QString workProfile = QStringLiteral("work");

AccountFolders foldersOf(const QString& profile)
{
    // The result is dereferenced without a check, so pass only names that AccountFolders::of
    // accepts; the tests use the empty string and "work".
    return *AccountFolders::of(profile);
}

QStringList profileArguments(const QString& profile)
{
    return profile.isEmpty() ? QStringList() : QStringList{"--profile", profile};
}

// Whether a program listens on the account's socket.
bool answers(const QString& profile)
{
    QLocalSocket socket;
    socket.connectToServer(foldersOf(profile).socketPath());
    // A connection is enough: nothing is written, and the socket closes on return, so the probe
    // makes no request of the program.
    return socket.waitForConnected(1000);
}

// The program, as the desktop would start it, headless.
class Program
{
public:
    explicit Program(const QStringList& arguments)
    {
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(OMBRIX_PROGRAM, arguments);
    }
    ~Program()
    {
        // A program that was killed, as in the crash test, has nothing left to end.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(waitTimeoutMs);
    }

    QProcess& process() { return m_process; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

} // namespace

// One running program per account, each in its own window: the real program, several times.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    demo::DemoPortal m_portal;

    // A later start ends at once with status 0, having made no window nor engine, which would
    // have had something to say on the offscreen platform.
    void startAgain(const QStringList& arguments)
    {
        QProcess again;
        again.start(OMBRIX_PROGRAM, arguments);
        // A failed check leaves only this helper; the calling test is marked as failed but runs
        // on.
        QVERIFY(again.waitForFinished(waitTimeoutMs));
        QCOMPARE(again.exitStatus(), QProcess::NormalExit);
        QCOMPARE(again.exitCode(), 0);
        QCOMPARE(again.readAllStandardError(), QByteArray());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_portal.start());
        for (const QString& profile : {QString(), workProfile}) {
            const QString path = foldersOf(profile).settingsFilePath();
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("portalHomeUrl=" + m_portal.mainUrl("/").toEncoded() +
                       "\nportalLoginUrl=" + m_portal.loginUrl("/gxlogin.html").toEncoded() + "\n");
        }
    }

    void laterStartsHandOverToTheRunningProgram()
    {
        Program first({});
        Program work(profileArguments(workProfile));
        // Both must listen first: a later start that found nobody there could become the running
        // program itself and not end.
        QVERIFY(waitUntil([] { return answers(QString()); }));
        QVERIFY(waitUntil([] { return answers(workProfile); }));

        startAgain({});
        startAgain({"--settings"});
        startAgain(profileArguments(workProfile));
        QVERIFY(first.isRunning());
        QVERIFY(work.isRunning());
    }

    // A client that connects and says nothing is dropped after a while; the next one is heard.
    void silentClientIsDropped()
    {
        const QTemporaryDir folder;
        // The test makes no "run" folder, so the instance has to create it before it can listen.
        SingleInstance instance(folder.filePath("instance.lock"), folder.filePath("run/socket"));
        QCOMPARE(instance.claim(SingleInstance::Request::Raise), SingleInstance::Claim::Taken);
        QSignalSpy requested(&instance, &SingleInstance::requested);

        QLocalSocket silent;
        silent.connectToServer(folder.filePath("run/socket"));
        QVERIFY(silent.waitForConnected(waitTimeoutMs));
        QElapsedTimer connected;
        connected.start();
        QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, waitTimeoutMs);
        // The clock starts after the connection, so the client was kept for at least four seconds.
        QVERIFY(connected.elapsed() >= 4000);

        QLocalSocket speaking;
        speaking.connectToServer(folder.filePath("run/socket"));
        QVERIFY(speaking.waitForConnected(waitTimeoutMs));
        speaking.write("raise\n");
        // A count of one also shows that the silent client caused no request.
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, waitTimeoutMs);
    }

    void lockOfACrashedProgramIsTakenOver()
    {
        const AccountFolders folders = foldersOf(workProfile);
        {
            Program crashed(profileArguments(workProfile));
            QVERIFY(waitUntil([] { return answers(workProfile); }));
            // Killing leaves the program no chance to tidy up, so the lock and socket files stay
            // behind with nobody answering, which the checks below confirm before the next start.
            crashed.process().kill();
            QVERIFY(crashed.process().waitForFinished(waitTimeoutMs));
        }
        QVERIFY(QFile::exists(folders.lockFilePath()));
        QVERIFY(QFile::exists(folders.socketPath()));
        QVERIFY(!answers(workProfile));

        Program next(profileArguments(workProfile));
        QVERIFY(waitUntil([] { return answers(workProfile); }));
        QVERIFY(next.isRunning());
        startAgain(profileArguments(workProfile));
        QVERIFY(next.isRunning());
    }
};

OMBRIX_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

/*
 * Checks that switches opening remote debugging are removed from the browser engine's command
 * line, and that the process environment and core dump limit end up as expected. A table of switch
 * lists drives one test directly through EngineSetup. The other reads process-wide state: main
 * plants unwanted settings before it constructs TestEnvironment and the application, and the test
 * looks at what is left of them afterwards.
 */
#include "browser/enginesetup.h"
#include "testenvironment.h"

#include <sys/resource.h>

namespace
{

// What a user's environment may hand the program before it starts.
constexpr const char* inheritedSwitches =
    R"(--lang=zh-CN "--remote-debugging-port=9222" --remote-debugging-port 9223 )"
    R"(--user-agent="study browser" --disable-renderer-backgrounding)";

void allowCoreDumps()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    // A process may raise its soft limit up to the hard one without privileges. If the soft limit
    // started at 0, the later check for 0 would pass without proving anything.
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_CORE, &limit);
}

} // namespace

class TestEngineSetup : public QObject
{
    Q_OBJECT

private slots:
    void debuggingSwitchesDropped_data();
    void debuggingSwitchesDropped();
    void environmentAfterSetup();
};

void TestEngineSetup::debuggingSwitchesDropped_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("no debugging switch") << QStringList{"--disable-gpu", "--lang=zh-CN", "a b"}
                                         << QStringList{"--disable-gpu", "--lang=zh-CN", "a b"};
    QTest::newRow("port with its value")
        << QStringList{"--remote-debugging-port=9222", "--disable-gpu"}
        << QStringList{"--disable-gpu"};
    QTest::newRow("port, its value the next word")
        << QStringList{"--remote-debugging-port", "9222", "--disable-gpu"}
        << QStringList{"--disable-gpu"};
    // The next word is dropped only as a value: here it starts with a dash, so it stays.
    QTest::newRow("port followed by a switch")
        << QStringList{"--remote-debugging-port", "--disable-gpu"} << QStringList{"--disable-gpu"};
    QTest::newRow("port last") << QStringList{"--disable-gpu", "--remote-debugging-port"}
                               << QStringList{"--disable-gpu"};
    QTest::newRow("port with one dash")
        << QStringList{"-remote-debugging-port=9222"} << QStringList{};
    QTest::newRow("port in capitals")
        << QStringList{"--Remote-Debugging-Port=9222"} << QStringList{};
    QTest::newRow("pipe, address, io pipes")
        << QStringList{"--remote-debugging-pipe", "--remote-debugging-pipe=cbor",
                       "--remote-debugging-address=0.0.0.0", "--remote-debugging-io-pipes=3,4"}
        << QStringList{};
    QTest::newRow("allowed origins and devtools")
        << QStringList{"--remote-allow-origins=*", "--auto-open-devtools-for-tabs"}
        << QStringList{};
    // "about:blank" survives because the pipe switch takes no value, and "2" because the port
    // already has its value after the equals sign.
    QTest::newRow("only the port takes the next word")
        << QStringList{"--remote-debugging-pipe", "about:blank", "--remote-debugging-port=1", "2"}
        << QStringList{"about:blank", "2"};
    QTest::newRow("names that only look alike")
        << QStringList{"--remote-debugging", "--no-remote-debugging-port", "remote-debugging-port"}
        << QStringList{"--remote-debugging", "--no-remote-debugging-port", "remote-debugging-port"};
}

void TestEngineSetup::debuggingSwitchesDropped()
{
    // QFETCH finds a column by name and type, so both must match the addColumn calls.
    QFETCH(QStringList, switches);
    QFETCH(QStringList, kept);
    QCOMPARE(EngineSetup::withoutRemoteDebugging(switches), kept);
}

void TestEngineSetup::environmentAfterSetup()
{
    // Both port forms, 9222 and 9223, are gone. The user agent keeps its space because the quotes
    // now enclose the whole switch.
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
             R"(--lang=zh-CN "--user-agent=study browser" --disable-renderer-backgrounding )"
             R"(--disable-background-timer-throttling --disable-backgrounding-occluded-windows)");
    QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));

    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_CORE, &limit), 0);
    QCOMPARE(limit.rlim_cur, rlim_t(0));
    // With the hard limit at 0 too, an unprivileged process cannot raise the soft limit again.
    QCOMPARE(limit.rlim_max, rlim_t(0));
}

int main(int argc, char** argv)
{
    // These must be set before TestEnvironment and the application exist, so that they count as
    // inherited.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", inheritedSwitches);
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "9224");
    allowCoreDumps();
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    TestEngineSetup testObject;
    return QTest::qExec(&testObject, argc, argv);
}

#include "tst_enginesetup.moc"

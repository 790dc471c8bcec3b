#include "demoportal.h"
#include "programrun.h"
#include "settings/accountfolders.h"
#include "settings/portalsettings.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

namespace
{

ProgramRun runProgram(const QStringList& arguments)
{
    return ProgramRun::of(OMBRIX_PROGRAM, arguments, 30000);
}

const QByteArray descriptionStart = R"({"format": "ombrix-portal-description", "version": 1, )";

} // namespace

// The built program answers its command line before it starts anything graphical: it runs here
// with no display and no Qt platform chosen, where a window would fail to open.
class TestProgramCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("expectedOutput");
        QTest::addColumn<QString>("errorStart");

        QTest::newRow("version") << QStringList{"--version"} << 0
                                 << QStringLiteral("ombrix " OMBRIX_PROJECT_VERSION "\n")
                                 << QString();
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << 2 << QString() << "ombrix: Unknown option 'bogus'.";
        QTest::newRow("invalid profile")
            << QStringList{"--profile", "../x"} << 2 << QString() << "ombrix: Invalid profile";
        QTest::newRow("lesson without the check")
            << QStringList{"--lesson", "https://a.example/"} << 2 << QString()
            << "ombrix: Option '--lesson' needs '--check-portal'.";
        QTest::newRow("verbose without the check")
            << QStringList{"--verbose"} << 2 << QString()
            << "ombrix: Option '--verbose' needs '--check-portal'.";
        QTest::newRow("suggestions without the check")
            << QStringList{"--suggest"} << 2 << QString()
            << "ombrix: Option '--suggest' needs '--check-portal'.";
        QTest::newRow("import and check")
            << QStringList{"--import-portal", "a.json", "--check-portal"} << 2 << QString()
            << "ombrix: Option '--import-portal' excludes";
    }

    void answersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitStatus);
        QFETCH(QString, expectedOutput);
        QFETCH(QString, errorStart);

        const ProgramRun run = runProgram(arguments);
        QCOMPARE(QString::fromLocal8Bit(run.printed), expectedOutput);
        QCOMPARE(run.exitCode, exitStatus);
        if (errorStart.isEmpty()) {
            QCOMPARE(run.told, QString());
        } else {
            QVERIFY2(run.told.startsWith(errorStart), qPrintable(run.told));
            QCOMPARE(run.told.count('\n'), 1);
        }
    }

    // Run headless, as from a script, the check prints its report and nothing of what the engine
    // and the toolkit say as they start, unless asked; its own errors still show.
    void checkPrintsItsReportAlone_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("loggingRules");
        QTest::addColumn<QString>("reportStart");
        QTest::addColumn<QString>("told");

        const QString report = QStringLiteral("[找到] 首页");
        QTest::newRow("quiet") << QStringList{"--check-portal"} << QString() << report << QString();
        QTest::newRow("verbose") << QStringList{"--check-portal", "--verbose"} << QString()
                                 << report << "Sandboxing disabled by user.";
        QTest::newRow("asked by logging rules")
            << QStringList{"--check-portal"} << "default.info=true" << report
            << "Sandboxing disabled by user.";
        QTest::newRow("own error") << QStringList{"--check-portal", "--profile", "unset"}
                                   << QString() << QString() << "ombrix: 没有设置门户";
    }

    void checkPrintsItsReportAlone()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, loggingRules);
        QFETCH(QString, reportStart);
        QFETCH(QString, told);

        demo::DemoPortal portal;
        QVERIFY(portal.start());
        const AccountFolders account;
        QVERIFY(QDir().mkpath(account.configFolder()));
        const PortalSettings settings(portal.mainUrl(QStringLiteral("/")),
                                      portal.loginUrl(QStringLiteral("/gxlogin.html")));
        QCOMPARE(settings.save(account.settingsFilePath()), QString());

        // As on a server: no display, no session folder; the engine's sandbox off, which it
        // tells about.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_LOGGING_RULES"})
            environment.remove(name);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (!loggingRules.isEmpty())
            environment.insert("QT_LOGGING_RULES", loggingRules);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(OMBRIX_PROGRAM, arguments);
        QVERIFY(program.waitForFinished(4 * waitTimeoutMs));
        const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        if (reportStart.isEmpty()) {
            QCOMPARE(printed, QString());
        } else {
            QVERIFY2(printed.startsWith(reportStart), qPrintable(printed));
            QVERIFY2(printed.endsWith("项。\n"), qPrintable(printed));
        }
        if (told.isEmpty())
            QCOMPARE(error, QString());
        else if (told.startsWith("ombrix: "))
            QVERIFY2(error.startsWith(told) && error.count('\n') == 1, qPrintable(error));
        else
            QVERIFY2(error.contains(told), qPrintable(error));
    }

    // A description the program cannot take changes nothing, and says why on one exit status.
    void importRefusesWhatItCannotTake_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<bool>("windowRuns");
        QTest::addColumn<QString>("reason");

        const QByteArray right = descriptionStart + R"("settings": {"userNameFieldId": "uid"}})";

        QTest::newRow("damaged") << descriptionStart + R"("settings": {"lessonFrame": 1)" << false
                                 << "不是 JSON 文件";
        QTest::newRow("unknown key")
            << descriptionStart + R"("settings": {"userNameFieldId": "uid", "noticeUrl": ""}})"
            << false << "门户描述中不应有设置 noticeUrl。";
        QTest::newRow("wrong value")
            << descriptionStart + R"("settings": {"userNameFieldId": "uid", "lessonFrame": 99}})"
            << false << "设置 lessonFrame 的值无效";
        QTest::newRow("no file") << QByteArray() << false << "文件无法读取";
        // The window would save its own settings over the import.
        QTest::newRow("window runs") << right << true << "窗口正在运行";
    }

    void importRefusesWhatItCannotTake()
    {
        QFETCH(QByteArray, description);
        QFETCH(bool, windowRuns);
        QFETCH(QString, reason);

        const AccountFolders account = AccountFolders::of(QStringLiteral("refused")).value();
        QVERIFY(QDir().mkpath(account.configFolder()));
        const PortalSettings settings(QUrl(QStringLiteral("http://127.0.0.1:1/")),
                                      QUrl(QStringLiteral("http://127.0.0.2:1/gxlogin.html")));
        QCOMPARE(settings.save(account.settingsFilePath()), QString());
        const QByteArray before = testfiles::contentOf(account.settingsFilePath());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("门户描述.json"));
        if (!description.isEmpty())
            QVERIFY(testfiles::write(path, description));

        QVERIFY(QDir().mkpath(QFileInfo(account.lockFilePath()).absolutePath()));
        QLockFile windowLock(account.lockFilePath());
        if (windowRuns)
            QVERIFY(windowLock.tryLock(0));

        const ProgramRun run = runProgram({"--import-portal", path, "--profile", "refused"});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.printed, QByteArray());
        QVERIFY2(run.told.startsWith("ombrix: ") && run.told.contains(reason),
                 qPrintable(run.told));
        QCOMPARE(testfiles::contentOf(account.settingsFilePath()), before);
    }

    // Each change on a line, a login page moved to another site said in full, and the settings
    // hold the description's values; the same description again changes nothing.
    void importTellsEachChange()
    {
        const AccountFolders account = AccountFolders::of(QStringLiteral("imported")).value();
        QVERIFY(QDir().mkpath(account.configFolder()));
        PortalSettings settings(QUrl(QStringLiteral("http://127.0.0.1:1/")),
                                QUrl(QStringLiteral("http://127.0.0.2:1/gxlogin.html")));
        settings.setValue(QStringLiteral("noticeUrl"),
                          QUrl(QStringLiteral("http://127.0.0.1:9/n")));
        QCOMPARE(settings.save(account.settingsFilePath()), QString());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("门户描述.json"));
        // One raw string a line: moc of Qt 6.8 cannot read one that runs over lines.
        QVERIFY(testfiles::write(
            path, descriptionStart + R"("settings": {)"
                                     R"("portalLoginUrl": "http://127.0.0.3:1/gxlogin.html", )"
                                     R"("userNameFieldId": "[name=u]", )"
                                     R"("lessonFrame": 0, "greetingText": "您好"}})"));

        ProgramRun run = runProgram({"--import-portal", path, "--profile", "imported"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.told));
        QCOMPARE(run.told, QString());
        const QStringList lines = QString::fromUtf8(run.printed).split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 4),
                 QStringList({"portalLoginUrl：http://127.0.0.2:1/gxlogin.html → "
                              "http://127.0.0.3:1/gxlogin.html",
                              "lessonFrame：1 → 0", "userNameFieldId：UserName → [name=u]", ""}));
        QVERIFY2(lines.value(4).startsWith("注意：登录页面地址将改到另一个网站：http://127.0.0.3:1"
                                           "（原为 http://127.0.0.2:1）。记住的密码不会发往那里"),
                 run.printed.constData());
        const PortalSettings imported = PortalSettings::load(account.settingsFilePath());
        QCOMPARE(imported.portalLoginUrl(),
                 QUrl(QStringLiteral("http://127.0.0.3:1/gxlogin.html")));
        QCOMPARE(imported.value(QStringLiteral("userNameFieldId")).toString(), "[name=u]");
        QCOMPARE(imported.value(QStringLiteral("lessonFrame")).toInt(), 0);
        QCOMPARE(imported.noticeUrl(), QUrl(QStringLiteral("http://127.0.0.1:9/n")));

        run = runProgram({"--import-portal", path, "--profile", "imported"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.printed),
                 QStringLiteral("门户描述与设置相同，没有要改的。\n"));
    }
};

OMBRIX_TEST_MAIN(TestProgramCommandLine)
#include "tst_programcommandline.moc"

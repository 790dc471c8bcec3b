#include "demoportal.h"
#include "settings/accountfolders.h"
#include "settings/portalsettings.h"
#include "testenvironment.h"

#include <QDir>
#include <QProcess>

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
    }

    void answersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitStatus);
        QFETCH(QString, expectedOutput);
        QFETCH(QString, errorStart);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(OMBRIX_PROGRAM, arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), expectedOutput);
        QCOMPARE(program.exitCode(), exitStatus);
        if (errorStart.isEmpty()) {
            QCOMPARE(error, QString());
        } else {
            QVERIFY2(error.startsWith(errorStart), qPrintable(error));
            QCOMPARE(error.count('\n'), 1);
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
};

OMBRIX_TEST_MAIN(TestProgramCommandLine)
#include "tst_programcommandline.moc"

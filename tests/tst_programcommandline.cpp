/*
 * Runs the built program as a separate process with arguments it must answer by itself, and
 * compares exit status, standard output and standard error with a table. The accepted request
 * prints its answer and ends with 0; the refused ones print nothing on standard output and end
 * with 2.
 */
#include "testenvironment.h"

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

        // Adjacent literals are joined at compile time, so the version macro must expand to a
        // string literal.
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
    }

    void answersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitStatus);
        QFETCH(QString, expectedOutput);
        QFETCH(QString, errorStart);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited display or platform could let a window open and hide that the program went
        // too far.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(OMBRIX_PROGRAM, arguments);
        QVERIFY(program.waitForFinished(30000));
        // The exit code compared below is valid only after a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), expectedOutput);
        QCOMPARE(program.exitCode(), exitStatus);
        if (errorStart.isEmpty()) {
            QCOMPARE(error, QString());
        } else {
            QVERIFY2(error.startsWith(errorStart), qPrintable(error));
            // A refusal is one line, with no usage text after it.
            QCOMPARE(error.count('\n'), 1);
        }
    }
};

OMBRIX_TEST_MAIN(TestProgramCommandLine)
#include "tst_programcommandline.moc"

#include "program/commandline.h"
#include "settings/accountfolders.h"

#include <QTest>

// The program's command line, parsed with no application object, as main() does.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void programRuns_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("profileName");
        QTest::addColumn<bool>("opensSettings");

        // A null QString compares equal to an empty one in QCOMPARE, so this row accepts either
        // for a missing profile.
        QTest::newRow("no arguments") << QStringList() << QString() << false;
        QTest::newRow("settings") << QStringList{"--settings"} << QString() << true;
        QTest::newRow("profile") << QStringList{"--profile", "work"} << "work" << false;
        // Covers the joined form of a value: "--profile=Night_shift-2" must give the same kind of
        // result as the two separate arguments in the row above.
        QTest::newRow("profile with =, and settings")
            << QStringList{"--profile=Night_shift-2", "--settings"} << "Night_shift-2" << true;
    }

    void programRuns()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, profileName);
        QFETCH(bool, opensSettings);

        // The parser expects the program name as the first element, as in argv, so the rows hold
        // just what follows it.
        const CommandLine commandLine = CommandLine::parse(QStringList{"ombrix"} + arguments);
        QCOMPARE(commandLine.outcome(), CommandLine::Outcome::Run);
        QCOMPARE(commandLine.profileName(), profileName);
        QCOMPARE(commandLine.opensSettings(), opensSettings);
        QVERIFY(!commandLine.checksPortal());
    }

    void portalCheckRuns_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("profileName");
        QTest::addColumn<QUrl>("lessonUrl");

        QTest::newRow("check alone") << QStringList{"--check-portal"} << QString() << QUrl();
        QTest::newRow("check a lesson, in a profile")
            << QStringList{"--profile", "work", "--check-portal", "--lesson",
                           " https://portal.example/lesson?id=7 "}
            << "work" << QUrl("https://portal.example/lesson?id=7");
        QTest::newRow("check with suggestions")
            << QStringList{"--check-portal", "--suggest"} << QString() << QUrl();
    }

    void portalCheckRuns()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, profileName);
        QFETCH(QUrl, lessonUrl);

        const CommandLine commandLine = CommandLine::parse(QStringList{"ombrix"} + arguments);
        QCOMPARE(commandLine.outcome(), CommandLine::Outcome::Run);
        QVERIFY(commandLine.checksPortal());
        QCOMPARE(commandLine.profileName(), profileName);
        QCOMPARE(commandLine.lessonUrl(), lessonUrl);
        QVERIFY(!commandLine.opensSettings());
        QCOMPARE(commandLine.suggests(), arguments.contains("--suggest"));
        QCOMPARE(commandLine.importPath(), QString());
    }

    void portalImportRuns()
    {
        const CommandLine commandLine =
            CommandLine::parse({"ombrix", "--import-portal", "门户描述.json", "--profile", "work"});
        QCOMPARE(commandLine.outcome(), CommandLine::Outcome::Run);
        QCOMPARE(commandLine.importPath(), QStringLiteral("门户描述.json"));
        QCOMPARE(commandLine.profileName(), QStringLiteral("work"));
        QVERIFY(!commandLine.checksPortal());
    }

    void helpAndVersionExitAtOnce_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expectedText");

        // OMBRIX_PROJECT_VERSION has to be a string literal, because it is joined to its
        // neighbours at compile time. The line break belongs to the expected text.
        const QString version = QStringLiteral("ombrix " OMBRIX_PROJECT_VERSION "\n");
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-v") << QStringList{"-v"} << version;
        // An empty expected text marks a help row; the test then checks the help by its first line
        // and its options instead of comparing it whole.
        QTest::newRow("--help") << QStringList{"--help"} << QString();
        QTest::newRow("-h") << QStringList{"-h"} << QString();
        // --version comes before --help here, so a parser that acted on the first of the two would
        // fail this row.
        QTest::newRow("help wins over the rest")
            << QStringList{"--profile", "work", "--version", "--help"} << QString();
    }

    void helpAndVersionExitAtOnce()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expectedText);

        const CommandLine commandLine = CommandLine::parse(QStringList{"ombrix"} + arguments);
        QCOMPARE(commandLine.outcome(), CommandLine::Outcome::Exit);
        QCOMPARE(commandLine.exitStatus(), 0);
        if (!expectedText.isEmpty()) {
            QCOMPARE(commandLine.text(), expectedText);
            return;
        }
        const QString help = commandLine.text();
        QVERIFY2(help.startsWith("Usage: ombrix [options]\n"), qPrintable(help));
        for (const char* option :
             {"-h, --help", "-v, --version", "--profile NAME", "--settings", "--check-portal",
              "--lesson URL", "--verbose", "--suggest", "--import-portal FILE"})
            QVERIFY2(help.contains(option), option);
    }

    void mistakesExitWithOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");

        QTest::newRow("unknown long option") << QStringList{"--bogus"} << "bogus";
        QTest::newRow("unknown short option") << QStringList{"-x"} << "x";
        QTest::newRow("unknown after a good one") << QStringList{"--settings", "--url"} << "url";
        QTest::newRow("stray argument")
            << QStringList{"https://a.example/"} << "https://a.example/";
        QTest::newRow("argument after --") << QStringList{"--", "--settings"} << "--settings";
        QTest::newRow("profile without a name") << QStringList{"--profile"} << "--profile";
        QTest::newRow("value for a switch") << QStringList{"--settings=yes"} << "--settings";
        QTest::newRow("profile twice")
            << QStringList{"--profile", "a", "--profile", "b"} << "--profile";
        QTest::newRow("invalid profile") << QStringList{"--profile", "my work"} << "my work";
        QTest::newRow("profile with a line break")
            << QStringList{"--profile", "a\nb"} << "profile name";
        QTest::newRow("empty profile") << QStringList{"--profile="} << "profile name";
        QTest::newRow("mistake with --help") << QStringList{"--help", "--bogus"} << "bogus";
        QTest::newRow("lesson without the check")
            << QStringList{"--lesson", "https://a.example/"} << "--check-portal";
        QTest::newRow("lesson that is no web address")
            << QStringList{"--check-portal", "--lesson", "file:///etc/passwd"} << "/etc/passwd";
        QTest::newRow("lesson twice")
            << QStringList{"--check-portal", "--lesson", "https://a/", "--lesson", "https://b/"}
            << "--lesson";
        QTest::newRow("check and settings")
            << QStringList{"--check-portal", "--settings"} << "--settings";
        QTest::newRow("suggestions without the check") << QStringList{"--suggest"} << "--suggest";
        QTest::newRow("import twice")
            << QStringList{"--import-portal", "a", "--import-portal", "b"} << "--import-portal";
        QTest::newRow("import and settings")
            << QStringList{"--import-portal", "a", "--settings"} << "--settings";
        QTest::newRow("import with no file") << QStringList{"--import-portal="} << "a file";
    }

    void mistakesExitWithOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);

        const CommandLine commandLine = CommandLine::parse(QStringList{"ombrix"} + arguments);
        QCOMPARE(commandLine.outcome(), CommandLine::Outcome::Exit);
        QCOMPARE(commandLine.exitStatus(), 2);
        const QString error = commandLine.text();
        QVERIFY2(error.startsWith("ombrix: ") && error.endsWith("See 'ombrix --help'.\n"),
                 qPrintable(error));
        // Together with the ending checked above, a single line break means that nothing in the
        // message, a quoted argument included, spills onto a second line.
        QCOMPARE(error.count('\n'), 1);
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    void profileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");

        QTest::newRow("one letter") << "a" << true;
        QTest::newRow("every kind of character") << "Work_2024-b" << true;
        // 32 characters is the longest valid name; the row with 33 pins the other side of the
        // limit.
        QTest::newRow("32 characters") << QString(32, 'x') << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("33 characters") << QString(33, 'x') << false;
        QTest::newRow("space") << "my work" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("parent folder") << ".." << false;
        QTest::newRow("dot") << "a.b" << false;
        // Letters outside ASCII are refused, so a check built on QChar::isLetter() would be too
        // wide.
        QTest::newRow("non-ASCII letter") << "étude" << false;
        QTest::newRow("Chinese") << "学习" << false;
        // The NUL is appended as a QChar because a C string literal would end at it and leave the
        // valid name "a".
        QTest::newRow("NUL") << QString("a") + QChar(0) << false;
    }

    void profileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);

        QCOMPARE(AccountFolders::isValidProfileName(name), valid);
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

#include "session/studyplan.h"
#include "settings/accountfolders.h"
#include "settings/portalsettings.h"
#include "settings/settingstable.h"
#include "signin/credentialsfile.h"
#include "signin/keystore.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// The order is a contract with the rows of pathsOfEachAccount_data(), which are compared entry by
// entry. The profile name comes last and is the one entry that is not a path.
QStringList pathsOf(const AccountFolders& folders)
{
    return {folders.settingsFilePath(),   folders.credentialsFilePath(), folders.keyFilePath(),
            folders.browserStoragePath(), folders.browserCachePath(),    folders.lockFilePath(),
            folders.socketPath(),         folders.browserProfileName()};
}

// Sets an environment variable for the life of the object, or removes it for a null value.
class ScopedVariable
{
public:
    // The old state is read in the initializers, before the body changes the variable. Null and
    // empty differ here: QString() removes the variable, "" sets it to nothing. The name is kept
    // as a pointer, so it must outlive the object, as a string literal does.
    ScopedVariable(const char* name, const QString& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value.toUtf8());
    }
    ~ScopedVariable() { m_wasSet ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char* m_name;
    // Kept apart from the old value because qgetenv() gives an empty array both for an unset
    // variable and for an empty one.
    bool m_wasSet;
    QByteArray m_old;
};

} // namespace

// Where each account keeps its files, without starting anything.
class TestAccountFolders : public QObject
{
    Q_OBJECT

    QString base() const { return qEnvironmentVariable("HOME"); }

private slots:
    void profileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");

        QTest::newRow("none: the default account") << QString() << true;
        QTest::newRow("plain") << "work" << true;
        QTest::newRow("all kinds of letters") << "Night_shift-2" << true;
        // This row and the next pin the limit from both sides: 32 characters pass, 33 do not.
        QTest::newRow("longest") << QString(32, 'a') << true;
        QTest::newRow("too long") << QString(33, 'a') << false;
        // An accepted name becomes part of file and folder names, so separators and dots must not
        // get through.
        QTest::newRow("up a folder") << "../x" << false;
        QTest::newRow("a path") << "a/b" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("space") << "my work" << false;
    }

    void profileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);

        const std::optional<AccountFolders> folders = AccountFolders::of(name);
        // A failed comparison returns from the slot, so the optional is only dereferenced below
        // when it holds a value.
        QCOMPARE(folders.has_value(), valid);
        if (valid) {
            QCOMPARE(folders->profileName(), name);
            QCOMPARE(folders->isDefault(), name.isEmpty());
        }
    }

    void pathsOfEachAccount_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("paths"); // below the test's home, in pathsOf()'s order

        QTest::newRow("default") << QString() << QStringList{"config/ombrix/ombrix.conf",
                                                             "config/ombrix/boot.txt",
                                                             "data/ombrix/password.key",
                                                             "data/ombrix/browser",
                                                             "cache/ombrix/browser",
                                                             "state/ombrix/instance.lock",
                                                             "runtime/ombrix/instance.socket",
                                                             "ombrix"};
        // A named account gets profiles/work below each ombrix folder, except for the socket: that
        // stays in the shared runtime folder and carries the name in its file name.
        QTest::newRow("named") << "work" << QStringList{"config/ombrix/profiles/work/ombrix.conf",
                                                        "config/ombrix/profiles/work/boot.txt",
                                                        "data/ombrix/profiles/work/password.key",
                                                        "data/ombrix/profiles/work/browser",
                                                        "cache/ombrix/profiles/work/browser",
                                                        "state/ombrix/profiles/work/instance.lock",
                                                        "runtime/ombrix/instance-work.socket",
                                                        "ombrix-work"};
    }

    void pathsOfEachAccount()
    {
        QFETCH(QString, profile);
        QFETCH(QStringList, paths);

        QStringList expected;
        // Entries with a slash get the home in front, so "data/ombrix/browser" becomes
        // HOME/data/ombrix/browser; the profile name "ombrix-work" has none and stays as it is.
        for (const QString& path : paths)
            expected << (path.contains('/') ? base() + '/' + path : path);
        QCOMPARE(pathsOf(*AccountFolders::of(profile)), expected);
    }

    // Files made before accounts existed keep being found.
    void defaultAccountKeepsTheEarlierPlaces()
    {
        const AccountFolders folders;
        // Qt builds these locations from the application name, which the main macro sets to
        // "ombrix" before any case runs.
        QCOMPARE(folders.settingsFilePath(),
                 QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                     "/ombrix.conf");
        QCOMPARE(folders.credentialsFilePath(), CredentialsFile::defaultPath());
        QCOMPARE(folders.keyFilePath(), KeyStore::defaultKeyFilePath());
        QCOMPARE(folders.browserStoragePath(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/browser");
        QCOMPARE(folders.browserCachePath(),
                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/browser");
    }

    // Without the variables, the state folder is the XDG default and the sockets stay in a folder
    // of the user's, never in the shared temporary folder.
    void foldersWithoutTheirVariables_data()
    {
        QTest::addColumn<QString>("stateHome");
        QTest::addColumn<QString>("runtimeDir");
        QTest::addColumn<QString>("stateFolder");
        QTest::addColumn<QString>("runtimeFolder");

        QTest::newRow("unset") << QString() << QString() << "home/.local/state/ombrix"
                               << "cache/ombrix/runtime";
        QTest::newRow("empty") << ""
                               << ""
                               << "home/.local/state/ombrix"
                               << "cache/ombrix/runtime";
        // A relative value counts as unset, so the folders do not depend on the working directory.
        QTest::newRow("relative") << "state"
                                  << "runtime"
                                  << "home/.local/state/ombrix"
                                  << "cache/ombrix/runtime";
    }

    void foldersWithoutTheirVariables()
    {
        QFETCH(QString, stateHome);
        QFETCH(QString, runtimeDir);
        QFETCH(QString, stateFolder);
        QFETCH(QString, runtimeFolder);

        // Read before HOME changes: afterwards base() would already end in "/home" and the
        // expected paths would hold it twice.
        const QString home = base();
        // Only the state folder follows this new HOME. With a test home of /tmp/t it falls back to
        // /tmp/t/home/.local/state/ombrix, while the runtime folder goes to
        // /tmp/t/cache/ombrix/runtime, as XDG_CACHE_HOME is still set.
        const ScopedVariable homeVariable("HOME", home + "/home");
        const ScopedVariable stateVariable("XDG_STATE_HOME", stateHome);
        const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtimeDir);
        const AccountFolders folders;
        QCOMPARE(folders.stateFolder(), home + '/' + stateFolder);
        QCOMPARE(folders.runtimeFolder(), home + '/' + runtimeFolder);
        QCOMPARE(AccountFolders::of("work")->stateFolder(),
                 home + '/' + stateFolder + "/profiles/work");
    }

    // Writing a file leaves the user's files beside it alone, a backup of it and a name that an
    // earlier version gave its temporary files among them; only its own leftovers go.
    void writingAFileKeepsTheFilesBesideIt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("settings") << "ombrix.conf";
        QTest::newRow("study plan") << "plan.json";
        QTest::newRow("sign-in entries") << "boot.txt";
    }

    void writingAFileKeepsTheFilesBesideIt()
    {
        QFETCH(QString, file);
        const AccountFolders folders;
        const QString path = file == "ombrix.conf" ? folders.settingsFilePath()
                             : file == "plan.json" ? QDir(folders.stateFolder()).filePath(file)
                                                   : folders.credentialsFilePath();
        const QDir folder = QFileInfo(path).absoluteDir();
        QVERIFY(folder.mkpath("."));
        const QStringList kept = {file + ".backup", file + ".a1B2c3"};
        for (const QString& name : kept)
            QVERIFY(testfiles::write(folder.filePath(name), "the user's own"));
        const QString leftover = folder.filePath(".ombrix-writing-" + file + ".a1B2c3");
        QVERIFY(testfiles::write(leftover, "cut short"));

        if (file == "ombrix.conf") {
            PortalSettings settings(QUrl("https://a.example/"), QUrl("https://b.example/"));
            // A value of the user's alone: the file is written privately.
            settings.setValue(SettingsTable::noticeUrl, QUrl("https://push.example/secret-1"));
            QCOMPARE(settings.save(path), QString());
        } else if (file == "plan.json") {
            StudyPlan plan(folders.stateFolder());
            QCOMPARE(plan.add("第一课", QUrl("https://a.example/lesson/1")), QString());
        } else {
            const CredentialsFile credentials(path, KeyStore(nullptr, folders.keyFilePath()));
            QVERIFY(credentials.write("alice", "secret", {}).ok);
        }

        QVERIFY(QFile::exists(path));
        for (const QString& name : kept)
            QCOMPARE(testfiles::contentOf(folder.filePath(name)), "the user's own");
        QVERIFY(!QFile::exists(leftover));
    }
};

// The macro creates the environment ahead of the QApplication, so Qt starts with the temporary
// home. The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
OMBRIX_TEST_MAIN(TestAccountFolders)
#include "tst_accountfolders.moc"

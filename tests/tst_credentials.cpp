#include "signin/credentialsfile.h"
#include "signin/credentialsworker.h"
#include "signin/keystore.h"
#include "signin/passwordprotector.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Uses lstat(), so a symbolic link reports its own mode and not its target's. A failure gives -1,
// which equals no real mode and so fails a comparison.
int modeOf(const QString& path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                      : -1;
}

// A failing QVERIFY returns from this helper alone: the test is marked as failed, but its caller
// carries on. chmod() follows links, so pass the target itself.
void setMode(const QString& path, mode_t mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// Every write past a few bytes fails as on a full disk; unlike permissions, this binds root too.
class FileSizeLimit
{
public:
    // Lowers just the soft limit and keeps the hard one, because an unprivileged process could not
    // raise a lowered hard limit again in the destructor.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default SIGXFSZ ends the process when the limit is exceeded. Ignored, it lets write()
        // return an error that the tested code can handle. The signal stays ignored after this
        // object is gone.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }
    // A copy would restore the limit a second time, perhaps while another object still relies on
    // its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
};

// Gives the raw bytes, the form in which the key file holds a key. Entries in the secret store are
// the Base64 of these bytes.
QByteArray keyBytes(const PasswordProtector::Key& key)
{
    return QByteArray(reinterpret_cast<const char*>(key.data()), qsizetype(key.size()));
}

using Outcome = SecretStore::Lookup::Outcome;

// A secret store that answers as told, called from the worker's thread as the real one is. Its
// lookups can be held until the test lets them go, as a store waiting to be unlocked holds them.
class FakeSecretStore : public SecretStore
{
public:
    explicit FakeSecretStore(Outcome outcome, QByteArray entry = {}, bool takesEntries = true)
        : m_lookup{outcome, std::move(entry)}, m_takesEntries(takesEntries)
    {
    }

    // Waits on the semaphore before taking the mutex. The other way round, a held lookup would
    // keep the mutex and block entry() and stores() on the test's thread.
    Lookup lookup() const override
    {
        if (m_holding)
            m_heldLookups.acquire();
        const QMutexLocker locker(&m_mutex);
        return m_lookup;
    }

    // Counts the attempt even when the store refuses it. An accepted entry turns the answer into
    // Found, so later lookups return the new key as a real store would.
    bool store(const QByteArray& entry) const override
    {
        const QMutexLocker locker(&m_mutex);
        ++m_stores;
        if (m_takesEntries)
            m_lookup = {Outcome::Found, entry};
        return m_takesEntries;
    }

    // Empty unless the outcome is Found, whatever bytes the constructor was given.
    QByteArray entry() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_lookup.outcome == Outcome::Found ? m_lookup.entry : QByteArray();
    }
    int stores() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_stores;
    }
    void holdLookups() { m_holding = true; }
    // Clears the flag first so that new lookups pass freely, then hands out far more permits than
    // there can be waiting lookups in these tests. Calling it twice does no harm, which
    // slowWriteLeftBehindAfterBound() relies on.
    void releaseLookups()
    {
        m_holding = false;
        m_heldLookups.release(1000);
    }

private:
    // Mutable, like the fields it guards, because lookup() and store() are const in the interface
    // yet have to lock and record.
    mutable QMutex m_mutex;
    mutable Lookup m_lookup;
    mutable int m_stores = 0;
    bool m_takesEntries;
    // Atomic because the test's thread sets it while the worker's thread reads it in lookup()
    // without the mutex.
    std::atomic<bool> m_holding = false;
    mutable QSemaphore m_heldLookups;
};

std::optional<QString> unprotectedWith(const QByteArray& key, const QString& line)
{
    if (key.size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    PasswordProtector::Key bytes;
    std::copy(key.cbegin(), key.cend(), bytes.begin());
    const auto unprotected = PasswordProtector(bytes).unprotect(line);
    return unprotected ? std::optional<QString>(unprotected->password) : std::nullopt;
}

// Line 2 as versions before origins were kept wrote it: the password alone, sealed.
QString unboundLine(const PasswordProtector::Key& key, const QByteArray& password)
{
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.constData()),
                          password.size(), nonce, key.data());
    return QStringLiteral("ombrix-secretbox-v1:") + QString::fromLatin1(box.toBase64());
}

const QString loginOrigin = QStringLiteral("https://login.example.edu");

} // namespace

class TestCredentials : public QObject
{
    Q_OBJECT

public:
    enum class FileKind { Missing, Folder, Pipe, Link, OthersFile, Content };
    enum class KeyPlace { SecretStore, KeyFile, None };
    enum class Line2 { ForeignKey, NoKeyStored, Altered, NotBase64, TooShort, LaterVersion };
    enum class Obstacle { ParentIsFile, DiskFull, UserNameWithLineBreak, KeyCannotBeStored };

private slots:
    // Qt Test calls this before each data row as well as each plain test. Replacing the pointer
    // deletes the previous folder, so no key or credentials file carries over in it.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void roundTrip_data();
    void roundTrip();
    void rewriteIsPrivateAndWhole();
    void readFailures_data();
    void readFailures();
    void undecryptablePassword_data();
    void undecryptablePassword();
    void entryWithoutOriginBoundAtFirstRead_data();
    void entryWithoutOriginBoundAtFirstRead();
    void writeFailures_data();
    void writeFailures();
    void keyFileCreatedInDataFolderAndReused();
    void untrustedKeyFileReplaced_data();
    void untrustedKeyFileReplaced();
    void noSecretStoreOnTheBus_data();
    void noSecretStoreOnTheBus();
    void keyFromSecretStoreAnswer_data();
    void keyFromSecretStoreAnswer();
    void passwordReadUnderEitherKey_data();
    void passwordReadUnderEitherKey();
    void leftoverTemporaryFilesRemoved();
    void backgroundRoundTrip();
    void slowWriteLeftBehindAfterBound();

private:
    QString bootPath() const { return m_dir->filePath(QStringLiteral("config/ombrix/boot.txt")); }
    // Lies in another folder than boot.txt, so a test can block or list one folder without
    // touching the other.
    QString keyPath() const { return m_dir->filePath(QStringLiteral("data/ombrix/password.key")); }
    // Without a secret store the key is expected in the file at keyPath(); several tests call
    // keyStore().key() just to create that file.
    KeyStore keyStore(std::shared_ptr<const SecretStore> secretStore = nullptr) const
    {
        return KeyStore(std::move(secretStore), keyPath());
    }
    CredentialsFile credentialsFile(std::shared_ptr<const SecretStore> secretStore = nullptr) const
    {
        return CredentialsFile(bootPath(), keyStore(std::move(secretStore)));
    }
    QString passwordLine() const
    {
        return QString::fromUtf8(testfiles::contentOf(bootPath()).split('\n').value(1)).trimmed();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCredentials::roundTrip_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    // Blanks inside and at the end of the user name are part of it, so a reader that trims the
    // line would fail here.
    QTest::newRow("inner and trailing blanks") << "Li  Ming  "
                                               << "p@ss word!";
    QTest::newRow("CJK") << QStringLiteral("张 三 ") << QStringLiteral("密码 123");
    QTest::newRow("a single blank as password") << "alice"
                                                << " ";
    QTest::newRow("empty password") << "alice"
                                    << "";
    QTest::newRow("line break and quotes in password") << "bob"
                                                       << "a\r\nb\"'\\";
}

void TestCredentials::roundTrip()
{
    QFETCH(QString, userName);
    QFETCH(QString, password);

    const WriteResult result = credentialsFile().write(userName, password, loginOrigin);
    QVERIFY2(result.ok, qPrintable(result.error));

    const QByteArray bytes = testfiles::contentOf(bootPath());
    const QByteArray line1 = userName.toUtf8() + "\r\n";
    QVERIFY(bytes.startsWith(line1));
    QVERIFY(bytes.endsWith("\r\n"));
    const QByteArray line2 = bytes.sliced(line1.size()).chopped(2);
    QVERIFY(line2.startsWith("ombrix-secretbox-v2:"));
    QVERIFY(!line2.contains('\r') && !line2.contains('\n'));
    if (!password.isEmpty())
        QVERIFY(!line2.contains(password.toUtf8()));
    QVERIFY(!line2.contains("login.example.edu"));

    const Credentials restored = credentialsFile().read();
    QCOMPARE(restored.userName, userName);
    QCOMPARE(restored.password, password);
    QCOMPARE(restored.origin, loginOrigin);
}

void TestCredentials::rewriteIsPrivateAndWhole()
{
    const QString folder = QFileInfo(bootPath()).absolutePath();
    QVERIFY(testfiles::write(
        bootPath(), "somebody else\r\nan old and much longer plain password\r\nthird\r\n"));
    setMode(folder, 0755);
    setMode(bootPath(), 0644);

    QVERIFY(credentialsFile().write("alice", "secret", loginOrigin).ok);
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(bootPath()), 0600);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"boot.txt"});
    const QByteArray first = testfiles::contentOf(bootPath());
    QCOMPARE(first.count("\r\n"), 2);

    QVERIFY(credentialsFile().write("alice", "secret", loginOrigin).ok);
    QVERIFY2(testfiles::contentOf(bootPath()) != first,
             "the same password must protect differently each time");
}

void TestCredentials::readFailures_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");

    const QByteArray filler(64 * 1024 - 7, 'x');
    QTest::newRow("missing") << FileKind::Missing << QByteArray() << ""
                             << "";
    QTest::newRow("a folder in its place") << FileKind::Folder << QByteArray() << ""
                                           << "";
    // Opening a pipe for reading normally blocks until a writer comes. The reader has to notice
    // the pipe or open it without blocking, or this row would hang.
    QTest::newRow("a pipe in its place") << FileKind::Pipe << QByteArray() << ""
                                         << "";
    // The target is a readable, well-formed file, so the empty result can come only from refusing
    // the link itself.
    QTest::newRow("a link to a credentials file")
        << FileKind::Link << QByteArray("alice\r\nsecret\r\n") << ""
        << "";
    QTest::newRow("another user's file")
        << FileKind::OthersFile << QByteArray("alice\r\nsecret\r\n") << ""
        << "";
    QTest::newRow("empty") << FileKind::Content << QByteArray() << ""
                           << "";
    QTest::newRow("one line") << FileKind::Content << QByteArray("alice \r\n") << "alice "
                              << "";
    QTest::newRow("one line, no terminator") << FileKind::Content << QByteArray("alice") << "alice"
                                             << "";
    QTest::newRow("more than two lines")
        << FileKind::Content << QByteArray("alice\r\nsecret\r\nthird\r\n") << "alice"
        << "secret";
    QTest::newRow("LF only") << FileKind::Content << QByteArray("alice \nse cret\n") << "alice "
                             << "se cret";
    QTest::newRow("last line without terminator")
        << FileKind::Content << QByteArray("alice\r\nsecret") << "alice"
        << "secret";
    // The first three bytes are the UTF-8 byte order mark, which must not become part of the user
    // name; the next six encode its two characters.
    QTest::newRow("byte order mark")
        << FileKind::Content << QByteArray("\xEF\xBB\xBF\xE5\xBC\xA0\xE4\xB8\x89\r\npw\r\n")
        << QStringLiteral("张三") << "pw";
    QTest::newRow("exactly 64 KiB")
        << FileKind::Content << "alice\r\n" + filler << "alice" << QString::fromLatin1(filler);
    QTest::newRow("larger than 64 KiB") << FileKind::Content << "alice\r\n" + filler + "x"
                                        << ""
                                        << "";
    // The length is passed explicitly because the array would otherwise end at the NUL, leaving an
    // ordinary file with a shorter password.
    QTest::newRow("NUL byte") << FileKind::Content << QByteArray("alice\r\nsec\0ret\r\n", 15) << ""
                              << "";
    QTest::newRow("not UTF-8") << FileKind::Content << QByteArray("alice\r\nsecr\xFFt\r\n") << ""
                               << "";
}

void TestCredentials::readFailures()
{
    QFETCH(FileKind, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, userName);
    QFETCH(QString, password);

    // mkfifo(), the link and the folder case need the parent folder to exist. For Missing this
    // leaves a folder without the file.
    QDir().mkpath(QFileInfo(bootPath()).absolutePath());
    if (kind == FileKind::Folder)
        QVERIFY(QDir().mkpath(bootPath()));
    if (kind == FileKind::Pipe)
        QVERIFY(::mkfifo(QFile::encodeName(bootPath()).constData(), 0600) == 0);
    if (kind == FileKind::Link) {
        const QString target = m_dir->filePath("elsewhere.txt");
        QVERIFY(testfiles::write(target, content));
        QVERIFY(QFile::link(target, bootPath()));
    }
    if (kind == FileKind::OthersFile) {
        // Changing a file's owner needs root, so this row is skipped in an ordinary run and takes
        // effect only where the tests run as root.
        if (geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QVERIFY(testfiles::write(bootPath(), content));
        QVERIFY(::chown(QFile::encodeName(bootPath()).constData(), 65534, 65534) == 0);
    }
    if (kind == FileKind::Content)
        QVERIFY(testfiles::write(bootPath(), content));

    const Credentials credentials = credentialsFile().read();
    QCOMPARE(credentials.userName, userName);
    QCOMPARE(credentials.password, password);
    // Reading must not rewrite the file, not even to protect a plain password or to clear out
    // content it rejects.
    if (kind == FileKind::Content)
        QCOMPARE(testfiles::contentOf(bootPath()), content);
}

void TestCredentials::undecryptablePassword_data()
{
    QTest::addColumn<Line2>("line2");
    QTest::newRow("another user's key") << Line2::ForeignKey;
    QTest::newRow("no key stored") << Line2::NoKeyStored;
    QTest::newRow("altered") << Line2::Altered;
    QTest::newRow("not base64") << Line2::NotBase64;
    QTest::newRow("too short") << Line2::TooShort;
    QTest::newRow("later format version") << Line2::LaterVersion;
}

void TestCredentials::undecryptablePassword()
{
    QFETCH(Line2, line2);

    const PasswordProtector::Key storedKey =
        line2 == Line2::NoKeyStored ? PasswordProtector::newKey() : *keyStore().key().key;
    const PasswordProtector own(storedKey);
    const PasswordProtector foreign(PasswordProtector::newKey());
    QString line;
    switch (line2) {
    case Line2::ForeignKey:
        line = foreign.protect("secret", loginOrigin);
        break;
    case Line2::NoKeyStored:
        line = own.protect("secret", loginOrigin);
        break;
    case Line2::Altered:
        line = own.protect("secret", loginOrigin);
        line[line.size() / 2] = line[line.size() / 2] == u'A' ? u'B' : u'A';
        break;
    case Line2::NotBase64:
        line = "ombrix-secretbox-v1:not base64!";
        break;
    case Line2::TooShort:
        line = "ombrix-secretbox-v1:" + QString::fromLatin1(QByteArray(39, 'x').toBase64());
        break;
    case Line2::LaterVersion:
        line = own.protect("secret", loginOrigin).replace("-v2:", "-v3:");
        break;
    }
    QVERIFY(testfiles::write(bootPath(), "alice \r\n" + line.toUtf8() + "\r\n"));

    const Credentials credentials = credentialsFile().read();
    QCOMPARE(credentials.userName, "alice ");
    QCOMPARE(credentials.password, "");
    QCOMPARE(QFile::exists(keyPath()), line2 != Line2::NoKeyStored);
}

void TestCredentials::entryWithoutOriginBoundAtFirstRead_data()
{
    QTest::addColumn<bool>("sealed");
    QTest::newRow("protected by an earlier version") << true;
    QTest::newRow("plain password") << false;
}

// A file from before passwords were bound to an origin still reads, as no origin's; the first
// read for a login origin binds it there for good, and a later one cannot move it.
void TestCredentials::entryWithoutOriginBoundAtFirstRead()
{
    QFETCH(bool, sealed);
    const QString line = sealed ? unboundLine(*keyStore().key().key, "se cret") : "se cret";
    const QByteArray old = "alice\r\n" + line.toUtf8() + "\r\n";
    QVERIFY(testfiles::write(bootPath(), old));

    const Credentials unbound = credentialsFile().read();
    QCOMPARE(unbound.password, "se cret");
    QCOMPARE(unbound.origin, QString());
    QCOMPARE(credentialsFile().readBindingTo(QString()).origin, QString());
    QCOMPARE(testfiles::contentOf(bootPath()), old);

    QCOMPARE(credentialsFile().readBindingTo(loginOrigin).origin, loginOrigin);
    QVERIFY(passwordLine().startsWith("ombrix-secretbox-v2:"));
    const QByteArray bound = testfiles::contentOf(bootPath());
    const Credentials later = credentialsFile().readBindingTo("https://other.example");
    QCOMPARE(later.origin, loginOrigin);
    QCOMPARE(later.userName, "alice");
    QCOMPARE(later.password, "se cret");
    QCOMPARE(testfiles::contentOf(bootPath()), bound);
}

void TestCredentials::writeFailures_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::newRow("folder path is a file") << Obstacle::ParentIsFile;
    QTest::newRow("disk full") << Obstacle::DiskFull;
    QTest::newRow("line break in user name") << Obstacle::UserNameWithLineBreak;
    QTest::newRow("key cannot be stored") << Obstacle::KeyCannotBeStored;
}

void TestCredentials::writeFailures()
{
    QFETCH(Obstacle, obstacle);

    const QString password = "s3cret pw";
    const QByteArray existing = "alice\r\nold\r\n";
    const QString folder = QFileInfo(bootPath()).absolutePath();
    QString userName = "alice";
    if (obstacle == Obstacle::ParentIsFile)
        QVERIFY(testfiles::write(folder, "a file where the folder belongs"));
    else
        QVERIFY(testfiles::write(bootPath(), existing));
    if (obstacle == Obstacle::DiskFull)
        QVERIFY(keyStore().key().key);
    if (obstacle == Obstacle::UserNameWithLineBreak)
        userName = "ali\nce";
    if (obstacle == Obstacle::KeyCannotBeStored)
        QVERIFY(testfiles::write(m_dir->filePath("data"), "a file where the data folder belongs"));

    std::optional<FileSizeLimit> fullDisk;
    if (obstacle == Obstacle::DiskFull)
        fullDisk.emplace(8);
    const WriteResult result = credentialsFile().write(userName, password, loginOrigin);
    fullDisk.reset();

    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(!result.error.contains(password));
    if (obstacle != Obstacle::ParentIsFile) {
        QCOMPARE(testfiles::contentOf(bootPath()), existing);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"boot.txt"});
    }
}

void TestCredentials::keyFileCreatedInDataFolderAndReused()
{
    // No session bus, so no secret store: the key goes to the per-user data folder.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With the address unset, D-Bus clients can still find a session bus through the socket in
    // this folder, so both variables have to go.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString dataFolder = qEnvironmentVariable("XDG_DATA_HOME") + "/ombrix";
    const QString path = dataFolder + "/password.key";
    QCOMPARE(KeyStore::defaultKeyFilePath(), path);
    QVERIFY(QFileInfo(CredentialsFile::defaultPath()).absolutePath() != dataFolder);

    // existingKeys() only looks, while key() creates. This check has to come first, as the file
    // exists from the next call on.
    QVERIFY(KeyStore().existingKeys().empty());
    QVERIFY(!QFile::exists(path));
    const KeyStore::Obtained created = KeyStore().key();
    QVERIFY2(created.key, qPrintable(created.error));
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(modeOf(dataFolder), 0700);
    QCOMPARE(testfiles::contentOf(path), keyBytes(*created.key));

    // Each KeyStore is new, so equal keys mean that the second one read the file instead of making
    // a key of its own.
    QVERIFY(KeyStore().key().key == created.key);
    QVERIFY(KeyStore().existingKeys() == std::vector{*created.key});
}

void TestCredentials::untrustedKeyFileReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("link");
    // The right length for a key, so that the rows on mode and link differ from a valid key file
    // in that one respect.
    const QByteArray goodSize(crypto_secretbox_KEYBYTES, 'k');
    QTest::newRow("too short") << goodSize.chopped(1) << 0600 << false;
    QTest::newRow("too long") << goodSize + "k" << 0600 << false;
    QTest::newRow("readable by others") << goodSize << 0644 << false;
    QTest::newRow("a link") << goodSize << 0600 << true;
}

void TestCredentials::untrustedKeyFileReplaced()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(bool, link);

    // For a link, the content and mode are set on the target, which is a valid key file; the link
    // leading to it is the sole reason to refuse it.
    const QString target = link ? m_dir->filePath("elsewhere.key") : keyPath();
    QVERIFY(testfiles::write(target, content));
    setMode(target, mode_t(mode));
    if (link) {
        QDir().mkpath(QFileInfo(keyPath()).absolutePath());
        QVERIFY(QFile::link(target, keyPath()));
    }

    // Must run before key(), which puts a good file in place of the refused one.
    QVERIFY(keyStore().existingKeys().empty());
    const KeyStore::Obtained replaced = keyStore().key();
    QVERIFY2(replaced.key, qPrintable(replaced.error));
    // The link itself has to be replaced. Writing through it would leave it in place and change
    // the target, which the last check of this test compares with its old content.
    QVERIFY(!QFileInfo(keyPath()).isSymLink());
    QCOMPARE(modeOf(keyPath()), 0600);
    QCOMPARE(testfiles::contentOf(keyPath()), keyBytes(*replaced.key));
    if (link)
        QCOMPARE(testfiles::contentOf(target), content);
}

void TestCredentials::noSecretStoreOnTheBus_data()
{
    QTest::addColumn<bool>("busRuns");
    QTest::newRow("a bus without a secret store") << true;
    QTest::newRow("the address of a bus that is gone") << false;
}

void TestCredentials::noSecretStoreOnTheBus()
{
    QFETCH(bool, busRuns);

    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    // The row with the vanished bus starts no daemon, so it runs even where dbus-daemon is not
    // installed.
    if (busRuns && daemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    // A private bus that offers and can start no services, so no secret store answers.
    const QString config = m_dir->filePath("bus.conf");
    QVERIFY(testfiles::write(
        config,
        "<busconfig><type>session</type><listen>unix:tmpdir=" + QFile::encodeName(m_dir->path()) +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
            "</policy>"
            "</busconfig>"));
    QProcess bus;
    // Set up before the start so that an early return from a failed check also stops the daemon
    // and clears the address, which would otherwise point later tests at a dead bus.
    const auto stopBus = qScopeGuard([&bus] {
        bus.kill();
        bus.waitForFinished();
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    });
    if (busRuns) {
        // With --nofork the daemon stays this process's child, so kill() reaches it. It prints its
        // address on standard output, where the lines below read it.
        bus.start(daemon, {"--config-file=" + config, "--nofork", "--print-address=1"});
        QVERIFY(bus.waitForReadyRead(10000));
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
    } else {
        // Nothing was ever created at this path, so a connection must fail at once.
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                "unix:path=" + QFile::encodeName(m_dir->filePath("gone-bus")));
    }

    QElapsedTimer timer;
    timer.start();
    // Having no secret store at all must lead to a key file. That differs from a store whose
    // lookup fails, for which keyFromSecretStoreAnswer() expects no new key.
    const KeyStore::Obtained obtained = keyStore(std::make_shared<DesktopSecretStore>()).key();
    QVERIFY2(obtained.key, qPrintable(obtained.error));
    QCOMPARE(testfiles::contentOf(keyPath()), keyBytes(*obtained.key));
    // A D-Bus call left to its usual timeout waits about 25 seconds, so the limit of 5 tells a
    // prompt refusal from a wait.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed()) + " ms"));
}

// protectedUnder says where the key used by write() must be found, and stores counts the calls to
// store(), refused ones included.
void TestCredentials::keyFromSecretStoreAnswer_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("storeTakesKeys");
    QTest::addColumn<bool>("keyFileBefore");
    QTest::addColumn<KeyPlace>("protectedUnder");
    QTest::addColumn<int>("stores");

    const QByteArray storedKey = keyBytes(PasswordProtector::newKey()).toBase64();
    QTest::newRow("none stored: a new key goes to the store")
        << Outcome::NotFound << QByteArray() << true << false << KeyPlace::SecretStore << 1;
    // The count is 1 because the store is tried first and refuses; the key then goes to the file.
    QTest::newRow("none stored, the store takes none: key file")
        << Outcome::NotFound << QByteArray() << false << false << KeyPlace::KeyFile << 1;
    // An existing key file wins over making a new key for the store, so nothing is stored and the
    // count is 0.
    QTest::newRow("none stored, a key file already there")
        << Outcome::NotFound << QByteArray() << true << true << KeyPlace::KeyFile << 0;
    QTest::newRow("the store's key")
        << Outcome::Found << storedKey << true << false << KeyPlace::SecretStore << 0;
    QTest::newRow("a damaged entry is replaced")
        << Outcome::Found << QByteArray("not a key") << true << false << KeyPlace::SecretStore << 1;
    // A failed lookup does not tell whether the store holds a key, so none is made and the write
    // fails. With a key file at hand, as in the next row, that key is used.
    QTest::newRow("no answer: no key made")
        << Outcome::Failed << QByteArray() << true << false << KeyPlace::None << 0;
    QTest::newRow("no answer, a key file already there")
        << Outcome::Failed << QByteArray() << true << true << KeyPlace::KeyFile << 0;
}

void TestCredentials::keyFromSecretStoreAnswer()
{
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, entry);
    QFETCH(bool, storeTakesKeys);
    QFETCH(bool, keyFileBefore);
    QFETCH(KeyPlace, protectedUnder);
    QFETCH(int, stores);

    if (keyFileBefore)
        QVERIFY(keyStore().key().key);
    const QByteArray keyFileBytes = testfiles::contentOf(keyPath());
    const auto store = std::make_shared<FakeSecretStore>(outcome, entry, storeTakesKeys);

    const WriteResult result = credentialsFile(store).write("alice", "secret", loginOrigin);

    QCOMPARE(result.ok, protectedUnder != KeyPlace::None);
    QCOMPARE(store->stores(), stores);
    QCOMPARE(QFile::exists(keyPath()), keyFileBefore || protectedUnder == KeyPlace::KeyFile);
    if (keyFileBefore)
        QCOMPARE(testfiles::contentOf(keyPath()), keyFileBytes);
    if (protectedUnder == KeyPlace::None) {
        QVERIFY(!result.error.isEmpty());
        QVERIFY(!QFile::exists(bootPath()));
        return;
    }
    const QByteArray key = protectedUnder == KeyPlace::SecretStore
                               ? QByteArray::fromBase64(store->entry())
                               : testfiles::contentOf(keyPath());
    QCOMPARE(unprotectedWith(key, passwordLine()), "secret");
    QCOMPARE(credentialsFile(store).read().password, "secret");
}

void TestCredentials::passwordReadUnderEitherKey_data()
{
    QTest::addColumn<KeyPlace>("protectedUnder");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("the key file's, the store holding another")
        << KeyPlace::KeyFile << Outcome::Found;
    QTest::newRow("the store's, a key file beside it") << KeyPlace::SecretStore << Outcome::Found;
    QTest::newRow("the key file's, the store not answering")
        << KeyPlace::KeyFile << Outcome::Failed;
}

void TestCredentials::passwordReadUnderEitherKey()
{
    QFETCH(KeyPlace, protectedUnder);
    QFETCH(Outcome, outcome);

    const PasswordProtector::Key fileKey = *keyStore().key().key;
    const PasswordProtector::Key storeKey = PasswordProtector::newKey();
    const auto store = std::make_shared<FakeSecretStore>(outcome, keyBytes(storeKey).toBase64());
    const PasswordProtector protector(protectedUnder == KeyPlace::KeyFile ? fileKey : storeKey);
    QVERIFY(testfiles::write(
        bootPath(), "alice\r\n" + protector.protect("secret", loginOrigin).toLatin1() + "\r\n"));

    QCOMPARE(credentialsFile(store).read().password, "secret");
}

void TestCredentials::leftoverTemporaryFilesRemoved()
{
    const QDir folder(QFileInfo(bootPath()).absolutePath());
    const QStringList leftovers = {".ombrix-writing-boot.txt.aBcDeF",
                                   ".ombrix-writing-boot.txt.Qx9zT2"};
    // The user's own files, and what an earlier version may have left: a name it gave its
    // temporary files is also a name a user gives a backup.
    const QStringList others = {".ombrix-writing-boot.txt.abcde",
                                ".ombrix-writing-boot.txt.abcdefg",
                                ".ombrix-writing-boot.txt.abc_ef",
                                ".ombrix-writing-other.txt.aBcDeF",
                                "boot.txt.aBcDeF",
                                "boot.txt.backup",
                                "ombrix-writing-boot.txt.aBcDeF"};
    for (const QString& name : leftovers + others)
        QVERIFY(testfiles::write(folder.filePath(name), "alice\r\nleft over\r\n"));
    const QString elsewhere = m_dir->filePath("elsewhere.txt");
    QVERIFY(testfiles::write(elsewhere, "not the program's"));
    QVERIFY(QFile::link(elsewhere, folder.filePath(".ombrix-writing-boot.txt.LiNkEd")));
    QVERIFY(folder.mkdir(".ombrix-writing-boot.txt.FoLdEr"));

    QVERIFY(credentialsFile().write("alice", "secret", loginOrigin).ok);

    QStringList expected = others + QStringList{"boot.txt", ".ombrix-writing-boot.txt.LiNkEd",
                                                ".ombrix-writing-boot.txt.FoLdEr"};
    expected.sort();
    QStringList found =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    found.sort();
    QCOMPARE(found, expected);
    QCOMPARE(testfiles::contentOf(elsewhere), "not the program's");
}

void TestCredentials::backgroundRoundTrip()
{
    const std::optional<WriteResult> written = QCoro::waitFor(CredentialsWorker::write(
        credentialsFile(), "alice ", "pass word", loginOrigin, std::chrono::seconds(30)));
    QVERIFY(written);
    QVERIFY2(written->ok, qPrintable(written->error));

    const std::optional<Credentials> read =
        QCoro::waitFor(CredentialsWorker::read(credentialsFile(), {}, std::chrono::seconds(30)));
    QVERIFY(read);
    QCOMPARE(read->userName, "alice ");
    QCOMPARE(read->password, "pass word");
    QCOMPARE(read->origin, loginOrigin);
}

void TestCredentials::slowWriteLeftBehindAfterBound()
{
    const auto store = std::make_shared<FakeSecretStore>(Outcome::NotFound);
    store->holdLookups();
    const auto releaseStore = qScopeGuard([&store] { store->releaseLookups(); });
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    QElapsedTimer timer;
    timer.start();

    const std::chrono::milliseconds bound(500);
    const std::optional<WriteResult> written = QCoro::waitFor(
        CredentialsWorker::write(credentialsFile(store), "alice", "secret", loginOrigin, bound));

    QVERIFY(!written);
    QVERIFY2(timer.elapsed() >= 450 && timer.elapsed() < 5000,
             qPrintable(QString::number(timer.elapsed()) + " ms"));
    QVERIFY(ticks > 10);
    QVERIFY(!QFile::exists(bootPath()));
    // A read behind it is given up after its bound as well, instead of waiting for ever.
    timer.restart();
    QVERIFY(!QCoro::waitFor(CredentialsWorker::read(credentialsFile(store), {}, bound)));
    QVERIFY(timer.elapsed() < 5000);

    // The write goes on once the store answers.
    store->releaseLookups();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bootPath()), waitTimeoutMs);
    const std::optional<Credentials> read = QCoro::waitFor(
        CredentialsWorker::read(credentialsFile(store), {}, std::chrono::seconds(30)));
    QVERIFY(read);
    QCOMPARE(read->password, "secret");
}

OMBRIX_TEST_MAIN(TestCredentials)

#include "tst_credentials.moc"

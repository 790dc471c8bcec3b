#include "portal/portalwordsfromsettings.h"
#include "portallook.h"
#include "settings/portaldescription.h"
#include "settings/portalsettings.h"
#include "settings/settingstable.h"
#include "settingsamples.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace
{

// A row for each key of the settings table.
void addEveryKey()
{
    // The tests fed from here fetch this column as a QString called name; another name or type
    // would stop them at QFETCH. The row is named after the key too, so a failure shows which key
    // broke.
    QTest::addColumn<QString>("name");
    for (const SettingKey& key : SettingsTable::keys())
        QTest::newRow(key.name) << QString::fromLatin1(key.name);
}

// Answers the path written to, or an empty string when the write fails. The file name is fixed, so
// a second call with the same folder uses the same path.
QString writeFile(const QTemporaryDir& folder, const QByteArray& bytes)
{
    const QString path = folder.filePath("file");
    return testfiles::write(path, bytes) ? path : QString();
}

// JSON written with single quotes, which read better in C++.
QByteArray json(QByteArray text)
{
    // Every single quote is replaced, also one inside a value, so a sample text cannot hold an
    // apostrophe. The text is taken by value because replace changes it in place.
    return text.replace('\'', '"');
}

// Puts the format and version around the given settings, which go in unchecked so that a row can
// pass broken JSON. With "{'lessonFrame': 2" the brace added at the end closes the settings, and
// the outer object stays open.
QByteArray descriptionWith(const QByteArray& settings)
{
    return json("{'format': 'ombrix-portal-description', 'version': 1, 'settings': ") +
           json(settings) + "}";
}

} // namespace

// What ombrix.conf says, without a window.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void addressesFromTheFile_data()
    {
        // The problems column counts the refused values. A missing address is not a problem: with
        // one address set the other is empty and the count is still 0.
        QTest::addColumn<QByteArray>("file"); // empty: no file at all
        QTest::addColumn<QUrl>("home");
        QTest::addColumn<QUrl>("login");
        QTest::addColumn<int>("problems");

        // There are no built-in addresses: what the file lacks stays empty.
        QTest::newRow("no file") << QByteArray() << QUrl() << QUrl() << 0;
        QTest::newRow("both set") << QByteArray("portalHomeUrl=https://a.example/\n"
                                                "portalLoginUrl=https://b.example/gxlogin.html\n")
                                  << QUrl("https://a.example/")
                                  << QUrl("https://b.example/gxlogin.html") << 0;
        QTest::newRow("one set") << QByteArray("portalLoginUrl=http://b.example/x\n") << QUrl()
                                 << QUrl("http://b.example/x") << 0;
        // The comma belongs to the address: a=1,2 has to come through whole and must not be split
        // into a list of values.
        QTest::newRow("comma in an address")
            << QByteArray("portalHomeUrl=http://a.example/?a=1,2\n")
            << QUrl("http://a.example/?a=1,2") << QUrl() << 0;
        // A wrong value is never navigated to, and is reported; the other still holds.
        QTest::newRow("not a web address")
            << QByteArray("portalHomeUrl=file:///etc/passwd\nportalLoginUrl=https://b.example/\n")
            << QUrl() << QUrl("https://b.example/") << 1;
        QTest::newRow("no host") << QByteArray("portalHomeUrl=http://\nportalLoginUrl=portal\n")
                                 << QUrl() << QUrl() << 2;
    }

    void addressesFromTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QUrl, home);
        QFETCH(QUrl, login);
        QFETCH(int, problems);

        QTemporaryDir folder;
        const QString path = folder.filePath("ombrix.conf");
        if (!file.isEmpty()) {
            // The file object lives in this block alone. Its destructor closes the file and writes
            // out what is still buffered, so load finds the whole content afterwards.
            QFile conf(path);
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write(file);
        }
        const PortalSettings settings = PortalSettings::load(path);
        QCOMPARE(settings.portalHomeUrl(), home);
        QCOMPARE(settings.portalLoginUrl(), login);
        // The loop after this works for both addresses because both key names begin with "portal".
        // The message also has to mention http, so that the user learns which form is accepted.
        QCOMPARE(settings.problems().size(), problems);
        for (const QString& problem : settings.problems())
            QVERIFY(problem.contains("portal") && problem.contains("http"));
    }

    // A user name or password before the host is refused wherever a portal address is read, with
    // the key named: "portal.example:…@other.example" leads to other.example.
    void addressWithUserInfoIsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("user name") << SettingsTable::portalHomeUrl << "https://student@a.example/";
        QTest::newRow("user name and password")
            << SettingsTable::portalLoginUrl
            << "https://b.example:" + QString(70, 'x') + "@other.example/gxlogin.html";
        QTest::newRow("empty user info") << SettingsTable::portalLoginUrl << "https://@b.example/";
    }

    void addressWithUserInfoIsRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        const QString reason = QStringLiteral("网址中不能含用户名或密码");
        QTemporaryDir folder;

        const PortalSettings file =
            PortalSettings::load(writeFile(folder, key.toUtf8() + "=" + text.toUtf8() + "\n"));
        QCOMPARE(file.value(key).toUrl(), QUrl());
        QCOMPARE(file.problems().size(), 1);
        QVERIFY2(file.problems().first().contains("设置 " + key) &&
                     file.problems().first().contains(reason),
                 qPrintable(file.problems().first()));

        QJsonObject settings{{key, text}};
        const PortalDescription description = PortalDescription::read(
            writeFile(folder, descriptionWith(QJsonDocument(settings).toJson())));
        QVERIFY(description.values().isEmpty());
        QVERIFY2(description.problem().contains("设置 " + key + " 的值无效") &&
                     description.problem().contains(reason),
                 qPrintable(description.problem()));
    }

    // Resuming by itself is off unless the file says true; the program's own sign-ins are 3 per
    // half hour unless it gives another whole number, 0 (never) included.
    void resumeAndSignInLimit_data()
    {
        // The rows stand at the edges of the limit: 0 and 1000 are taken, -1 and 1001 are refused.
        // A refused value gives the default 3 and is not moved to the nearest bound, so 1001 does
        // not become 1000. The switch takes true and false in any case, but not "yes".
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("resume");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("rejectedKey"); // empty: nothing rejected

        QTest::newRow("missing") << QByteArray() << false << 3 << "";
        QTest::newRow("set") << QByteArray("resumeLastLesson=true\nsignInAgainLimit=1000\n") << true
                             << 1000 << "";
        QTest::newRow("any case, never")
            << QByteArray("resumeLastLesson=False\nsignInAgainLimit=0\n") << false << 0 << "";
        QTest::newRow("yes") << QByteArray("resumeLastLesson=yes\n") << false << 3
                             << "resumeLastLesson";
        QTest::newRow("over the most")
            << QByteArray("signInAgainLimit=1001\n") << false << 3 << "signInAgainLimit";
        QTest::newRow("negative") << QByteArray("signInAgainLimit=-1\n") << false << 3
                                  << "signInAgainLimit";
        QTest::newRow("fraction") << QByteArray("signInAgainLimit=2.5\n") << false << 3
                                  << "signInAgainLimit";
    }

    void resumeAndSignInLimit()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, resume);
        QFETCH(int, limit);
        QFETCH(QString, rejectedKey);

        QTemporaryDir folder;
        QFile conf(folder.filePath("ombrix.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // A good address stands before the row's own lines, and the last check reads it back: one
        // refused value must not cost the user the other settings.
        conf.write("portalHomeUrl=https://a.example/\n" + file);
        conf.close();
        const PortalSettings settings = PortalSettings::load(conf.fileName());
        QCOMPARE(settings.resumeLastLesson(), resume);
        QCOMPARE(settings.signInAgainLimit(), limit);
        // A refused value gives one problem, and its text stays available under its key through
        // rejectedText. A missing key gives neither, though both end at the same default.
        QCOMPARE(settings.problems().size(), rejectedKey.isEmpty() ? 0 : 1);
        QCOMPARE(settings.rejectedText(rejectedKey).has_value(), !rejectedKey.isEmpty());
        QCOMPARE(settings.portalHomeUrl(), QUrl("https://a.example/"));
    }

    void quietTimeSetting_data()
    {
        // The value must be above 0 and at most 1440, the minutes of a day (24 * 60). A part of a
        // minute is allowed: 0.05 is three seconds. Whatever is refused gives 10 minutes and one
        // problem.
        QTest::addColumn<QString>("line"); // empty: the key is not in the file
        QTest::addColumn<double>("minutes");
        QTest::addColumn<bool>("reported");

        QTest::newRow("missing") << "" << 10.0 << false;
        QTest::newRow("whole") << "stuckNoticeMinutes=25" << 25.0 << false;
        QTest::newRow("fraction") << "stuckNoticeMinutes=0.05" << 0.05 << false;
        QTest::newRow("a day") << "stuckNoticeMinutes=1440" << 1440.0 << false;
        QTest::newRow("zero") << "stuckNoticeMinutes=0" << 10.0 << true;
        QTest::newRow("negative") << "stuckNoticeMinutes=-5" << 10.0 << true;
        QTest::newRow("over a day") << "stuckNoticeMinutes=1441" << 10.0 << true;
        QTest::newRow("words") << "stuckNoticeMinutes=ten" << 10.0 << true;
        // Only a point separates decimals. "1,5" is refused whole, not cut to 1 or read as 15.
        QTest::newRow("decimal comma") << "stuckNoticeMinutes=1,5" << 10.0 << true;
        // A key that is present without a value is reported, while a missing key is not. An empty
        // noticeUrl is treated differently: it counts as no address and raises no problem.
        QTest::newRow("empty") << "stuckNoticeMinutes=" << 10.0 << true;
        // Qt reads "nan" as a double, and every ordering comparison with it is false. A range
        // check that asks only whether the value is too small or too large would let it through,
        // so it has a row of its own.
        QTest::newRow("not a number") << "stuckNoticeMinutes=nan" << 10.0 << true;
    }

    void quietTimeSetting()
    {
        QFETCH(QString, line);
        QFETCH(double, minutes);
        QFETCH(bool, reported);

        QTemporaryDir folder;
        QFile file(folder.filePath("ombrix.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("portalHomeUrl=https://a.example/\n" + line.toUtf8() + "\n");
        file.close();
        const PortalSettings settings = PortalSettings::load(file.fileName());
        // QCOMPARE allows doubles a small relative difference, so 0.05 read from text need not
        // match to the last bit.
        QCOMPARE(settings.stuckNoticeMinutes(), minutes);
        QCOMPARE(settings.problems().size(), reported ? 1 : 0);
        if (reported)
            QVERIFY(settings.problems().first().contains("stuckNoticeMinutes"));
        QCOMPARE(settings.portalHomeUrl(), QUrl("https://a.example/"));
    }

    // No code and no notice address unless the file says so; a wrong address is reported without
    // its text, which may hold a private token.
    void codeAndNoticeUrl_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("code");
        QTest::addColumn<QUrl>("noticeUrl");
        QTest::addColumn<QString>("rejectedKey"); // empty: nothing rejected

        QTest::newRow("missing") << QByteArray() << false << QUrl() << "";
        QTest::newRow("set") << QByteArray("needsVerificationCode=TRUE\n"
                                           "noticeUrl=https://push.example/t?key=secret-1\n")
                             << true << QUrl("https://push.example/t?key=secret-1") << "";
        QTest::newRow("empty address") << QByteArray("noticeUrl=\n") << false << QUrl() << "";
        // The quotes around the value are not part of the address, and the comma in the query
        // stays. The expected address has the braces percent-encoded, %7B for the opening and %7D
        // for the closing one; the two spellings must compare equal.
        QTest::newRow("placeholders")
            << QByteArray("noticeUrl=\"https://push.example/secret-1/{title}/{text}?a=1,2\"\n")
            << false << QUrl("https://push.example/secret-1/%7Btitle%7D/%7Btext%7D?a=1,2") << "";
        QTest::newRow("code yes") << QByteArray("needsVerificationCode=yes\n") << false << QUrl()
                                  << "needsVerificationCode";
        QTest::newRow("not a web address") << QByteArray("noticeUrl=ftp://push.example/secret-1\n")
                                           << false << QUrl() << "noticeUrl";
        // The third slash already begins the path, so the host is empty although the scheme is
        // right.
        QTest::newRow("no host") << QByteArray("noticeUrl=https:///secret-1\n") << false << QUrl()
                                 << "noticeUrl";
    }

    void codeAndNoticeUrl()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, code);
        QFETCH(QUrl, noticeUrl);
        QFETCH(QString, rejectedKey);

        QTemporaryDir folder;
        QFile conf(folder.filePath("ombrix.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(file);
        conf.close();
        const PortalSettings settings = PortalSettings::load(conf.fileName());
        QCOMPARE(settings.needsVerificationCode(), code);
        QCOMPARE(settings.noticeUrl(), noticeUrl);
        QCOMPARE(settings.problems().size(), rejectedKey.isEmpty() ? 0 : 1);
        // Runs for the rows with a refusal alone. The refused addresses all hold "secret-1", so
        // finding it in a message would mean that the address was quoted.
        for (const QString& problem : settings.problems()) {
            QVERIFY(problem.contains(rejectedKey));
            QVERIFY2(!problem.contains("secret-1"), qPrintable(problem));
        }
    }

    // Once the file holds a notice address, which may carry a token, only its owner may read it;
    // the address reads back as it was saved.
    void noticeUrlMakesTheFilePrivate()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("ombrix.conf");
        QFile conf(path);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("zoom=1.5\n");
        conf.close();
        QVERIFY(conf.setPermissions(conf.permissions() | QFile::ReadOther | QFile::ReadGroup));

        PortalSettings settings(QUrl("https://a.example/"), QUrl("https://b.example/"));
        QCOMPARE(settings.save(path), QString());
        QVERIFY(conf.permissions() & QFile::ReadOther);
        const QUrl address("https://push.example/secret-1/{title}?text={text}&a=1;2");
        settings.setValue(SettingsTable::noticeUrl, address);
        settings.setValue(SettingsTable::needsVerificationCode, true);
        QCOMPARE(settings.save(path), QString());
        QCOMPARE(testfiles::permissionsOf(path), testfiles::privateFile);
        const PortalSettings read = PortalSettings::load(path);
        QCOMPARE(read.problems(), QStringList());
        QCOMPARE(read.noticeUrl(), address);
        QVERIFY(read.needsVerificationCode());
        QVERIFY(testfiles::contentOf(path).startsWith("zoom=1.5\n"));
    }

    // The portal's words and places: a file without them gives the words the program has always
    // used, those of the usual portal, and each key reaches its own word.
    void portalWordsComeFromTheSettings()
    {
        const QJsonObject defaults = PortalWords().toJson();
        QCOMPARE(defaults,
                 QJsonObject::fromVariantMap(demo::PortalLook::of(demo::Look::Usual).words()));
        QCOMPARE(portalWordsFromSettings(PortalSettings()).toJson(), defaults);
        QStringList portalPage;
        for (const SettingKey& key : SettingsTable::keys()) {
            if (key.page == SettingKey::Page::Portal && key.type != SettingKey::Type::Choice)
                portalPage << QString::fromLatin1(key.name);
        }
        QStringList sorted = portalPage;
        sorted.sort();
        QCOMPARE(sorted, defaults.keys());

        for (const QString& name : portalPage) {
            const SettingKey& key = SettingsTable::key(name);
            const QVariant value = *key.valueFrom(samplesFor(key).right);
            PortalSettings settings;
            settings.setValue(name, value);
            QJsonObject expected = defaults;
            expected.insert(name, QJsonValue::fromVariant(value));
            QCOMPARE(portalWordsFromSettings(settings).toJson(), expected);
        }
    }

    // A frame counts from 1, 0 for none in particular, and no further than 20; a text must say
    // something, and the spaces around it are not part of it.
    void portalWordsFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QVariant>("value"); // invalid: refused

        QTest::newRow("no frame in particular") << QByteArray("lessonFrame=0") << QVariant(0);
        QTest::newRow("the twentieth frame") << QByteArray("signedInFrame=20") << QVariant(20);
        QTest::newRow("frame -1") << QByteArray("signedInFrame=-1") << QVariant();
        QTest::newRow("frame 21") << QByteArray("lessonFrame=21") << QVariant();
        QTest::newRow("frame 1.5") << QByteArray("lessonFrame=1.5") << QVariant();
        QTest::newRow("frame in words") << QByteArray("lessonFrame=first") << QVariant();
        QTest::newRow("empty frame") << QByteArray("signedInFrame=") << QVariant();
        QTest::newRow("text in spaces")
            << QByteArray("nextChapterText =  下一节  ") << QVariant(QStringLiteral("下一节"));
        QTest::newRow("quoted text")
            << QByteArray("promptBoxId=\" box;1 \"") << QVariant(QStringLiteral("box;1"));
        QTest::newRow("empty text") << QByteArray("greetingText=") << QVariant();
        QTest::newRow("two lines") << QByteArray("nextChapterText=\"下一\\n节\"") << QVariant();
        QTest::newRow("spaces alone") << QByteArray("loginButtonId=\"   \"") << QVariant();
        // A place is an id, a selector or text:…; the marks no selector can hold are refused.
        QTest::newRow("selector") << QByteArray("userNameFieldId=\"input[name='a]b']\"")
                                  << QVariant(QStringLiteral("input[name='a]b']"));
        QTest::newRow("selector of two") << QByteArray("loginButtonId=\"#f button, a.go:not(.x)\"")
                                         << QVariant(QStringLiteral("#f button, a.go:not(.x)"));
        QTest::newRow("text:") << QByteArray("loginButtonId=text:登 录")
                               << QVariant(QStringLiteral("text:登 录"));
        QTest::newRow("text: of nothing") << QByteArray("loginButtonId=text:") << QVariant();
        QTest::newRow("open bracket")
            << QByteArray("passwordFieldId=input[type=password") << QVariant();
        QTest::newRow("crossed brackets") << QByteArray("codeFieldName=a:not([x)]") << QVariant();
        QTest::newRow("open quote") << QByteArray("codeFieldName=\"[name='code]\"") << QVariant();
        QTest::newRow("ends in a combinator") << QByteArray("loginButtonId=form >") << QVariant();
        QTest::newRow("begins with a comma") << QByteArray("loginButtonId=, a") << QVariant();
        QTest::newRow("a rule") << QByteArray("userNameFieldId=a{color:red}") << QVariant();
        // Earlier versions wrote a text as it was, QSettings' own forms included.
        QTest::newRow("a leading @")
            << QByteArray("nextChapterText=@下一节") << QVariant(QStringLiteral("@下一节"));
        QTest::newRow("@ByteArray") << QByteArray("nextChapterText=@ByteArray(下一节)")
                                    << QVariant(QStringLiteral("@ByteArray(下一节)"));
        QTest::newRow("@Variant") << QByteArray("greetingText=@Variant(AAAACgAAAAA=)")
                                  << QVariant(QStringLiteral("@Variant(AAAACgAAAAA=)"));
        QTest::newRow("quoted @Invalid")
            << QByteArray("promptBoxId=\"@Invalid()\"") << QVariant(QStringLiteral("@Invalid()"));
        QTest::newRow("@Rect, lines later")
            << QByteArray("promptBoxId=x\npromptBoxId=@Rect(1 2 3 4)")
            << QVariant(QStringLiteral("@Rect(1 2 3 4)"));
    }

    void portalWordsFromTheFile()
    {
        QFETCH(QByteArray, line);
        QFETCH(QVariant, value);

        QTemporaryDir folder;
        const QString path = writeFile(folder, line + "\n");
        const QString name = QString::fromLatin1(line.left(line.indexOf('=')).trimmed());
        const PortalSettings settings = PortalSettings::load(path);
        if (value.isValid()) {
            QCOMPARE(settings.problems(), QStringList());
            QCOMPARE(portalWordsFromSettings(settings).toJson().value(name).toVariant(), value);
        } else {
            QCOMPARE(settings.problems().size(), 1);
            QVERIFY2(settings.problems().first().startsWith("设置 " + name + " 的值"),
                     qPrintable(settings.problems().first()));
            QCOMPARE(settings.value(name), SettingsTable::key(name).fallback);
        }
    }

    // A description holds the addresses and the portal's words, reads back what it wrote, and
    // holds nothing of the user's own.
    void portalDescriptionReadsBackWhatItWrites()
    {
        PortalDescription written;
        QStringList names;
        for (const SettingKey* key : PortalDescription::keys()) {
            written.setValue(key->name, *key->valueFrom(samplesFor(*key).right));
            names << QString::fromLatin1(key->name);
        }
        QStringList addressesAndWords{SettingsTable::portalHomeUrl, SettingsTable::portalLoginUrl};
        for (const SettingKey& key : SettingsTable::keys()) {
            if (key.page == SettingKey::Page::Portal)
                addressesAndWords << QString::fromLatin1(key.name);
        }
        QCOMPARE(names, addressesAndWords);
        for (const SettingKey& key : SettingsTable::keys())
            QVERIFY2(!key.isPrivate || !names.contains(key.name), key.name);

        QTemporaryDir folder;
        const QString path = folder.filePath("portal.json");
        QCOMPARE(written.write(path), QString());
        const PortalDescription read = PortalDescription::read(path);
        QCOMPARE(read.problem(), QString());
        QCOMPARE(read.values(), written.values());
        const QJsonObject root = QJsonDocument::fromJson(testfiles::contentOf(path)).object();
        QCOMPARE(root.value("format").toString(), "ombrix-portal-description");
        QCOMPARE(root.value("version").toInt(), 1);
        QCOMPARE(root.value("settings").toObject().keys().size(), names.size());
        QCOMPARE(root.value("settings").toObject().value("lessonFrame").toInt(), 20);
    }

    // A file holding part of a description gives that part; a number stands for its text.
    void portalDescriptionOfSomeKeys()
    {
        QTemporaryDir folder;
        const QString path =
            writeFile(folder, descriptionWith("{'lessonFrame': 2, 'promptBoxId': 7}"));
        const PortalDescription read = PortalDescription::read(path);
        QCOMPARE(read.problem(), QString());
        // The order is part of the comparison, and it is not that of the file, where lessonFrame
        // comes first. The 7 becomes text because promptBoxId holds text, while the 2 stays a
        // number.
        const QList<std::pair<QString, QVariant>> expected = {
            {SettingsTable::promptBoxId, QStringLiteral("7")}, {SettingsTable::lessonFrame, 2}};
        QCOMPARE(read.values(), expected);
    }

    // A damaged file is refused whole, with its reason.
    void damagedPortalDescriptionIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<QStringList>("reasons");

        QTest::newRow("no file") << QByteArray() << QStringList{"文件无法读取"};
        QTest::newRow("not JSON") << QByteArray("portalHomeUrl=https://a.example/\n")
                                  << QStringList{"不是 JSON 文件"};
        QTest::newRow("cut short")
            << descriptionWith("{'lessonFrame': 2") << QStringList{"不是 JSON 文件"};
        QTest::newRow("an array") << QByteArray("[1, 2]") << QStringList{"不是门户描述"};
        QTest::newRow("other format")
            << json("{'format': 'ombrix-study-plan', 'version': 1, 'settings': {}}")
            << QStringList{"不是门户描述", "ombrix-portal-description"};
        QTest::newRow("newer version")
            << json("{'format': 'ombrix-portal-description', 'version': 2, 'settings': {}}")
            << QStringList{"版本", "应为 1"};
        QTest::newRow("no settings")
            << json("{'format': 'ombrix-portal-description', 'version': 1}")
            << QStringList{"缺少设置"};
        QTest::newRow("notice address")
            << descriptionWith("{'lessonFrame': 2, 'noticeUrl': 'https://push.example/t'}")
            << QStringList{"不应有设置 noticeUrl"};
        QTest::newRow("unknown key")
            << descriptionWith("{'zoom': '1.5'}") << QStringList{"不应有设置 zoom"};
        QTest::newRow("wrong values")
            << descriptionWith("{'lessonFrame': 21, 'greetingText': ' ',"
                               " 'portalHomeUrl': 'ftp://a.example/', 'promptBoxId': 'b',"
                               " 'continueLinkText': '继续\\n学习',"
                               " 'loginButtonId': 'button[type=submit'}")
            << QStringList{"设置 lessonFrame 的值无效：应为 0 到 20 的整数",
                           "设置 greetingText 的值无效：不能为空",
                           "设置 portalHomeUrl 的值无效：应为以 http:// 或 https:// 开头",
                           "设置 continueLinkText 的值无效：应为一行文字",
                           "设置 loginButtonId 的值无效：应为 id、CSS 选择器"};
        QTest::newRow("value of no kind") << descriptionWith("{'lessonFrame': [1]}")
                                          << QStringList{"设置 lessonFrame 的值应为文字或数字"};
        QTest::newRow("larger than 64 KB")
            << descriptionWith("{}" + QByteArray(PortalDescription::mostBytes, ' '))
            << QStringList{"大于 64 KB"};
    }

    void damagedPortalDescriptionIsRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, reasons);

        QTemporaryDir folder;
        // Only a null array stands for a missing file; an empty but not null one would be written
        // as a file of no bytes.
        const QString path = file.isNull() ? folder.filePath("none.json") : writeFile(folder, file);
        const PortalDescription read = PortalDescription::read(path);
        for (const QString& reason : reasons)
            QVERIFY2(read.problem().contains(reason), qPrintable(read.problem()));
        QVERIFY(read.values().isEmpty());
    }

    // Every key of the table, whatever its type: a value other than the default is written so
    // that it reads back the same, with every other key at its default.
    void everyKeyReadsBackWhatItWrites_data() { addEveryKey(); }

    void everyKeyReadsBackWhatItWrites()
    {
        QFETCH(QString, name);
        const SettingKey& key = SettingsTable::key(name);
        const std::optional<QVariant> value = key.valueFrom(samplesFor(key).right);
        QVERIFY(value);
        // With a sample equal to the default, a key that was never written would still seem to
        // read back correctly.
        QVERIFY(*value != key.fallback);

        QTemporaryDir folder;
        const QString path = folder.filePath("ombrix.conf");
        PortalSettings settings(QUrl("https://a.example/"), QUrl("https://b.example/"));
        settings.setValue(name, *value);
        QCOMPARE(settings.save(path), QString());
        const PortalSettings read = PortalSettings::load(path);
        QCOMPARE(read.problems(), QStringList());
        // The comparison is with the saved settings and not with the table's defaults, because the
        // two addresses were set as well.
        for (const SettingKey& other : SettingsTable::keys())
            QCOMPARE(read.value(other.name), settings.value(other.name));
        // The loop above would also pass if setValue had ignored the value, as both sides would
        // then hold the default. This compares with the sample itself.
        QCOMPARE(read.value(name), *value);
    }

    // A text reads back exactly as it was saved, whatever it holds: QSettings' own forms
    // beginning with '@', the INI file's quotes, separators and comment signs are the user's text.
    void textsReadBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* text :
             {"@", "@下一节", "@@下一节", "@ByteArray(下一节)", "@Variant(AAAACgAAAAA=)",
              "@Invalid()", "@String(x)", "@Rect(1 2 3 4)", "@Size(1 2)", "@DateTime(x)", "@a, b;c",
              "a@b", "下一节;继续", "a,b", "\"引号\"", "back\\slash", "#注释", "=等于"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    void textsReadBackExactly()
    {
        QFETCH(QString, text);
        QTemporaryDir folder;
        const QString path = folder.filePath("ombrix.conf");
        PortalSettings settings(QUrl("https://a.example/"), QUrl("https://b.example/"));
        settings.setValue(SettingsTable::nextChapterText, text);
        QCOMPARE(settings.save(path), QString());
        const PortalSettings read = PortalSettings::load(path);
        QCOMPARE(read.problems(), QStringList());
        QCOMPARE(read.value(SettingsTable::nextChapterText).toString(), text);
    }

    // A wrong value is refused with its key named, and the default is used; the text is quoted
    // unless it may hold a private token.
    void everyKeyRefusesAWrongValue_data() { addEveryKey(); }

    void everyKeyRefusesAWrongValue()
    {
        QFETCH(QString, name);
        const SettingKey& key = SettingsTable::key(name);
        const QString wrong = samplesFor(key).wrong;
        // The sample must be wrong for the key itself, or the load below would have nothing to
        // refuse.
        QVERIFY(!key.valueFrom(wrong));

        QTemporaryDir folder;
        QFile conf(folder.filePath("ombrix.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(name.toUtf8() + "=" + wrong.toUtf8() + "\n");
        conf.close();
        const PortalSettings read = PortalSettings::load(conf.fileName());
        QCOMPARE(read.value(name), key.fallback);
        QCOMPARE(read.rejectedText(name), std::optional(wrong));
        QCOMPARE(read.problems().size(), 1);
        const QString problem = read.problems().first();
        QVERIFY2(problem.startsWith("设置 " + name + " 的值"), qPrintable(problem));
        // Checks both directions: an ordinary key must quote the refused text, and a private one
        // must not.
        QCOMPARE(problem.contains(wrong), !key.isPrivate);
        // The message ends with the default now in use: for a default written as 3 it ends in "已改用
        // 3。". A key whose default has no text is left out, as there is nothing to name.
        if (const QString fallback = key.textOf(key.fallback); !fallback.isEmpty())
            QVERIFY2(problem.endsWith("，已改用 " + fallback + "。"), qPrintable(problem));
    }

    // A file written by hand that holds a notice address, even one refused, is made readable by
    // its owner alone as it is read; its content stays as it was. One without stays as it is.
    void noticeUrlWrittenByHandMakesTheFilePrivate_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("madePrivate");

        QTest::newRow("notice address")
            << QByteArray("noticeUrl=https://push.example/secret-1\n") << true;
        // The Windows line end and the missing one at the end of the file are there for the
        // content check: a load that wrote the file again in a tidier form would change these
        // bytes.
        QTest::newRow("refused notice address")
            << QByteArray("zoom=1.5\r\nnoticeUrl=ftp://push.example/secret-1") << true;
        QTest::newRow("empty notice address") << QByteArray("noticeUrl=\n") << false;
        QTest::newRow("none") << QByteArray("portalHomeUrl=https://a.example/\n") << false;
    }

    void noticeUrlWrittenByHandMakesTheFilePrivate()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, madePrivate);

        QTemporaryDir folder;
        const QString path = folder.filePath("ombrix.conf");
        QVERIFY(testfiles::write(path, file));
        // setPermissions replaces the whole set, so the owner's own rights are listed too; without
        // them load could not read the file.
        const QFile::Permissions shared =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path, shared));
        // The settings are not needed here; what counts is what reading does to the file's
        // permissions.
        PortalSettings::load(path);
        QCOMPARE(testfiles::permissionsOf(path), madePrivate ? testfiles::privateFile : shared);
        QCOMPARE(testfiles::contentOf(path), file);
    }
};

// The class has Q_OBJECT in a .cpp file, so the .moc include after this line is needed: it brings
// in the meta-object through which Qt Test finds the private slots.
OMBRIX_TEST_MAIN(TestSettings)
#include "tst_settings.moc"

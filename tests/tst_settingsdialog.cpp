#include "app/awaynotices.h"
#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/settingsdialog.h"
#include "browser/browserview.h"
#include "messageboxanswerer.h"
#include "portal/portalwordsfromsettings.h"
#include "portalfixture.h"
#include "program/qttranslation.h"
#include "settings/accountfolders.h"
#include "settings/portaldescription.h"
#include "settings/portalsettings.h"
#include "settings/settingstable.h"
#include "settingsamples.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <algorithm>

using namespace fixture;

namespace
{

// Turns a key's name from SettingsTable into the object name of its text box. The search goes
// through all levels, so it finds fields on either page. It gives null for a key without a text
// box, and the callers here use the result unchecked.
QLineEdit* edit(const QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(ObjectNames::settingEdit(name));
}

// The button box is searched by type alone, without a name, so this relies on the dialog holding
// no other QDialogButtonBox that could be found first.
QPushButton* okButton(const QWidget* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Replaces the whole text of the three fields. setText() emits textChanged but not textEdited, so
// the dialog's checks must follow the former to notice these values. The minutes are passed as
// text so that a test decides how they are written, as in "0.5".
void type(const QWidget* dialog, const QString& home, const QString& login, const QString& minutes)
{
    edit(dialog, SettingsTable::portalHomeUrl)->setText(home);
    edit(dialog, SettingsTable::portalLoginUrl)->setText(login);
    edit(dialog, SettingsTable::stuckNoticeMinutes)->setText(minutes);
}

// The settings of a colleague's portal, with a notice address of the user's own.
PortalSettings colleaguesPortal()
{
    PortalSettings settings(QUrl("https://portal.example.edu/"),
                            QUrl("https://login.example.edu/gxlogin.html"));
    settings.setValue(SettingsTable::nextChapterText, QStringLiteral("下一节"));
    settings.setValue(SettingsTable::lessonFrame, 2);
    settings.setValue(SettingsTable::passwordFieldId, QStringLiteral("pwd"));
    settings.setValue(SettingsTable::advanceWhen,
                      QString::fromLatin1(SettingsTable::advanceWhenMediaEnded));
    settings.setValue(SettingsTable::noticeUrl, QUrl("https://push.example/secret-1"));
    return settings;
}

// Used to prove that a field to be fixed lies on the page in front, since a field can hold the
// focus on a page that is not the current one.
QWidget* currentPage(const QWidget* dialog)
{
    return dialog->findChild<QTabWidget*>(ObjectNames::settingsPages)->currentWidget();
}

// The dialog may appear some time after the action that asks for it, so the window's children are
// looked through again until one is visible. The result is null when none turned up, which the
// callers check first. The window keeps ownership.
SettingsDialog* openDialog(const MainWindow& window)
{
    SettingsDialog* dialog = nullptr;
    waitUntil([&] {
        dialog = window.findChild<SettingsDialog*>();
        return dialog && dialog->isVisible();
    });
    return dialog;
}

} // namespace

// The settings dialog: its checks, its save, first start, and a change applied to the window.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt's own buttons speak the program's language, as its own words do.
    void standardButtonsSpeakChinese()
    {
        // Comes before the dialog is built, so that the button box takes its standard texts from
        // the installed translation.
        QVERIFY2(QtTranslation::install(*qApp), "qt6-translations-l10n is needed");
        QTemporaryDir folder;
        SettingsDialog dialog(PortalSettings(), folder.filePath("ombrix.conf"));
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }

    void checksValuesAsTyped_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrong");

        const QByteArray home = SettingsTable::portalHomeUrl;
        const QByteArray login = SettingsTable::portalLoginUrl;
        const QByteArray minutes = SettingsTable::stuckNoticeMinutes;
        QTest::newRow("https") << home << "https://portal.example.edu/" << false;
        QTest::newRow("http, loopback, port")
            << login << "http://127.0.0.2:8917/gxlogin.html" << false;
        QTest::newRow("spaces around") << home << "  https://portal.example.edu/ " << false;
        QTest::newRow("empty address") << home << "" << true;
        QTest::newRow("no scheme") << login << "portal.example.edu/login" << true;
        QTest::newRow("no host") << home << "http://" << true;
        QTest::newRow("other scheme") << login << "ftp://portal.example.edu/" << true;
        QTest::newRow("file") << home << "file:///etc/passwd" << true;
        QTest::newRow("user before the host") << home << "https://me@portal.example.edu/" << true;
        QTest::newRow("host hidden behind user info")
            << login << "https://portal.example.edu:" + QString(70, 'x') + "@other.example/"
            << true;
        QTest::newRow("whole minutes") << minutes << "25" << false;
        QTest::newRow("decimal point") << minutes << "0.5" << false;
        QTest::newRow("a day") << minutes << "1440" << false;
        QTest::newRow("zero") << minutes << "0" << true;
        QTest::newRow("negative") << minutes << "-1" << true;
        QTest::newRow("over a day") << minutes << "1440.5" << true;
        QTest::newRow("decimal comma") << minutes << "1,5" << true;
        QTest::newRow("words") << minutes << "ten" << true;
        QTest::newRow("empty minutes") << minutes << "" << true;
        const QByteArray notice = SettingsTable::noticeUrl;
        QTest::newRow("no notice address") << notice << "" << false;
        QTest::newRow("notice posted") << notice << "https://push.example/t0ken" << false;
        QTest::newRow("notice in the address")
            << notice << "https://push.example/send?title={title}&text={text}" << false;
        QTest::newRow("notice by mail") << notice << "mailto:me@example.org" << true;
        QTest::newRow("notice without scheme") << notice << "push.example/t0ken" << true;
    }

    void checksValuesAsTyped()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        QFETCH(bool, wrong);

        QTemporaryDir folder;
        // Starts from two good addresses, so OK is enabled at first and the text typed below is
        // the only thing that can disable it.
        SettingsDialog dialog(
            PortalSettings(QUrl("https://a.example/"), QUrl("https://b.example/")),
            folder.filePath("ombrix.conf"));
        QVERIFY(okButton(&dialog)->isEnabled());
        edit(&dialog, field)->setText(text);
        // Looks at all four fields and not just the one typed into, so that a message under the
        // wrong field is noticed. In the row "zero" the label of the minutes must show with a
        // text, while the other three stay hidden and empty.
        for (const char* name : {SettingsTable::portalHomeUrl, SettingsTable::portalLoginUrl,
                                 SettingsTable::stuckNoticeMinutes, SettingsTable::noticeUrl}) {
            const auto* problem = dialog.findChild<QLabel*>(ObjectNames::settingProblem(name));
            const bool shown = wrong && field == name;
            // The dialog is never shown in this test, so isVisible() would be false for each label
            // whatever its state. isHidden() tells the label's own state, apart from its parents.
            QCOMPARE(!problem->isHidden(), shown);
            QCOMPARE(problem->text().isEmpty(), !shown);
        }
        // The notice address may carry a token: what is wrong with it is said without it.
        if (field == SettingsTable::noticeUrl && !text.isEmpty())
            QVERIFY(
                !dialog.findChild<QLabel*>(ObjectNames::settingProblem(SettingsTable::noticeUrl))
                     ->text()
                     .contains(text));
        QCOMPARE(okButton(&dialog)->isEnabled(), !wrong);
    }

    // The values the dialog edits replace their lines or join the top level; nothing else in the
    // file changes, and the file reads back as saved.
    void savesTheWholeFile_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QByteArray>("after");

        const QByteArray home = "portalHomeUrl=https://portal.example.edu/";
        const QByteArray login = "portalLoginUrl=\"https://login.example.edu/in?a=1,2;b\"";
        const QByteArray minutes = "stuckNoticeMinutes=2.5";
        // The portal's words and places at their defaults.
        QByteArrayList wordLines;
        for (const SettingKey& key : SettingsTable::keys()) {
            if (key.page == SettingKey::Page::Portal)
                wordLines << key.name + ('=' + key.fileTextOf(key.fallback));
        }
        const QByteArray words = wordLines.join('\n');
        const QByteArray resume = "resumeLastLesson=false\nsignInAgainLimit=3\n"
                                  "needsVerificationCode=false\nnoticeUrl=\n"
                                  "keepAwake=true\nwhenPlanDone=nothing\n" +
                                  words;
        QTest::newRow("no file") << QByteArray()
                                 << home + "\n" + login + "\n" + minutes + "\n" + resume + "\n";
        QTest::newRow("other keys, comments, sections")
            << QByteArray("; the portal\n"
                          "portalHomeUrl = http://old.example/\n"
                          "zoom=1.5\n"
                          "\n"
                          "[window]\n"
                          "portalLoginUrl=kept, it is not at the top level\n")
            << "; the portal\n" + home + "\nzoom=1.5\n\n" + login + "\n" + minutes + "\n" + resume +
                   "\n[window]\nportalLoginUrl=kept, it is not at the top level\n";
        QTest::newRow("CRLF, no last line ending")
            << QByteArray("other=1\r\nstuckNoticeMinutes=1,5")
            << "other=1\r\n" + minutes + "\r\n" + home + "\r\n" + login +
                   "\r\nresumeLastLesson=false\r\nsignInAgainLimit=3\r\n"
                   "needsVerificationCode=false\r\nnoticeUrl=\r\n"
                   "keepAwake=true\r\nwhenPlanDone=nothing\r\n" +
                   QByteArray(words).replace("\n", "\r\n") + "\r\n";
        QTest::newRow("general section")
            << QByteArray("[General]\nportalHomeUrl=x\n[a]\nb=1\n[General]\nstuckNoticeMinutes=3\n")
            << "[General]\n" + home + "\n" + login + "\n" + resume + "\n[a]\nb=1\n[General]\n" +
                   minutes + "\n";
    }

    void savesTheWholeFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);

        QTemporaryDir folder;
        const QString path = folder.filePath("config/ombrix.conf");
        // In the row without a file the folder "config" does not exist either, so save() has to
        // create it.
        if (!before.isNull())
            QVERIFY(testfiles::write(path, before));
        const PortalSettings settings(QUrl("https://portal.example.edu/"),
                                      QUrl("https://login.example.edu/in?a=1,2;b"), 2.5);
        // save() answers with the reason of a failure, so an empty text means success.
        QCOMPARE(settings.save(path), QString());
        // The bytes are compared before anything is read back, because a file can load well and
        // still have lost a comment or a foreign key. The load below then proves that the quoted
        // login address comes back whole.
        QCOMPARE(testfiles::contentOf(path), after);
        const PortalSettings read = PortalSettings::load(path);
        QCOMPARE(read.problems(), QStringList());
        QCOMPARE(read.portalHomeUrl(), settings.portalHomeUrl());
        QCOMPARE(read.portalLoginUrl(), settings.portalLoginUrl());
        QCOMPARE(read.stuckNoticeMinutes(), 2.5);
    }

    // A save that fails is told, changes nothing on disk, and keeps the dialog with its values.
    void failedSaveLosesNothing_data()
    {
        QTest::addColumn<QString>("blocker"); // what stands in the way, made a file or a folder
        QTest::addColumn<QString>("settingsFile");

        // The parent of the settings file is itself a file, so neither the folder nor anything in
        // it can be created. In the other row the path to be written is already taken by a folder.
        QTest::newRow("the folder is a file") << "config"
                                              << "config/ombrix.conf";
        QTest::newRow("the file is a folder") << "config/ombrix.conf"
                                              << "config/ombrix.conf";
    }

    void failedSaveLosesNothing()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, settingsFile);

        QTemporaryDir folder;
        const QString blockerPath = folder.filePath(blocker);
        // Tells the two rows apart without a further column: "config" differs from
        // "config/ombrix.conf" and becomes a file, while equal texts mean that the settings path
        // itself becomes a folder. That folder gets an entry, so that losing it would be seen
        // below.
        const bool blockerIsFile = blocker != settingsFile;
        if (blockerIsFile)
            QVERIFY(testfiles::write(blockerPath, "not a folder\n"));
        else
            QVERIFY(testfiles::write(blockerPath + "/inside", "kept\n"));

        SettingsDialog dialog(PortalSettings(), folder.filePath(settingsFile));
        QSignalSpy saved(&dialog, &SettingsDialog::saved);
        dialog.show();
        type(&dialog, "https://a.example/", "https://b.example/login", "3");
        // Must exist before the click, which returns only once the message about the failure has
        // been closed.
        MessageBoxAnswerer answerer;
        okButton(&dialog)->click();

        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY2(answerer.texts.first().startsWith("设置未能保存"),
                 qPrintable(answerer.texts.first()));
        // The dialog stays open and saved() is not emitted, so the window is not told of settings
        // that never reached the disk. What was typed is still there for another try.
        QVERIFY(dialog.isVisible());
        QCOMPARE(saved.count(), 0);
        QCOMPARE(edit(&dialog, SettingsTable::portalLoginUrl)->text(),
                 QStringLiteral("https://b.example/login"));
        if (blockerIsFile)
            QCOMPARE(testfiles::contentOf(blockerPath), QByteArray("not a folder\n"));
        else
            QCOMPARE(QDir(blockerPath).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                     QStringList{"inside"});
    }

    // Without both addresses, or with a wrong value in the file, the settings open over the
    // window; a wrong value is told first and its field is the one to fix. A named account's
    // window says whose it is.
    void firstStartOpensTheSettings_data()
    {
        // messages counts the boxes that come before the dialog, focus names the field that must
        // be ready for typing, and shown is the text expected in it.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QByteArray>("file"); // null: none
        QTest::addColumn<int>("messages");
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<QString>("shown");

        // A missing address is a plain first start and not a mistake, so no message is expected;
        // the first empty address gets the focus.
        QTest::newRow("no file") << QString() << QByteArray() << 0
                                 << QByteArray(SettingsTable::portalHomeUrl) << QString();
        QTest::newRow("no file, named account")
            << "work" << QByteArray() << 0 << QByteArray(SettingsTable::portalHomeUrl) << QString();
        QTest::newRow("no login address")
            << QString() << QByteArray("portalHomeUrl=http://127.0.0.1:9/\n") << 0
            << QByteArray(SettingsTable::portalLoginUrl) << QString();
        // The text from the file appears in the field as it was written, though it is no valid
        // number, so that the user can correct it rather than guess what was there.
        QTest::newRow("wrong minutes")
            << "work"
            << QByteArray("portalHomeUrl=http://127.0.0.1:9/\n"
                          "portalLoginUrl=http://127.0.0.2:9/\n"
                          "stuckNoticeMinutes=1,5\n")
            << 1 << QByteArray(SettingsTable::stuckNoticeMinutes) << "1,5";
        // The number is readable but out of range. Its field is on the second page, so in this row
        // the dialog also has to turn the page.
        QTest::newRow("wrong frame") << QString()
                                     << QByteArray("portalHomeUrl=http://127.0.0.1:9/\n"
                                                   "portalLoginUrl=http://127.0.0.2:9/\n"
                                                   "lessonFrame=21\n")
                                     << 1 << QByteArray(SettingsTable::lessonFrame) << "21";
    }

    void firstStartOpensTheSettings()
    {
        QFETCH(QString, account);
        QFETCH(QByteArray, file);
        QFETCH(int, messages);
        QFETCH(QByteArray, focus);
        QFETCH(QString, shown);

        const AccountFolders folders = *AccountFolders::of(account);
        const QString path = folders.settingsFilePath();
        // The path is the account's own and not in a temporary folder, so an earlier row or test
        // may have left a file there. Without the removal the rows that need no file could start
        // with one.
        QFile::remove(path);
        if (!file.isNull())
            QVERIFY(testfiles::write(path, file));
        // Created before the window, because the message about a wrong value comes up by itself
        // once the window starts.
        MessageBoxAnswerer answerer;
        // Declared before the window so that it is destroyed after it: a web engine profile must
        // outlive the pages that use it.
        QWebEngineProfile profile;
        MainWindow window(&profile, PortalSettings::load(path), folders);
        window.show();
        const QString caption = QStringLiteral("ombrix自动学习型浏览器v1.6");
        QCOMPARE(window.windowTitle(), account.isEmpty() ? caption : caption + " - " + account);

        // Nothing is clicked or triggered here; the window has to open the dialog on its own.
        SettingsDialog* dialog = openDialog(window);
        QVERIFY(dialog);
        QCOMPARE(answerer.texts.size(), messages);
        // focusWidget() gives the child that would receive the keys even when the dialog is not
        // the active window, so the check does not depend on the desktop the test runs on.
        QCOMPARE(dialog->focusWidget(), edit(dialog, focus));
        QVERIFY(currentPage(dialog)->isAncestorOf(edit(dialog, focus)));
        QCOMPARE(edit(dialog, focus)->text(), shown);
        // The problem is shown beside the field even in the rows without a message box, and OK
        // stays disabled until it is put right.
        QVERIFY(!dialog->findChild<QLabel*>(ObjectNames::settingProblem(focus))->isHidden());
        QVERIFY(!okButton(dialog)->isEnabled());
    }

    // OK saves and applies at once: the home view opens the new home address and the study view
    // the new login address, unless continuous study runs, which keeps its lesson.
    void okAppliesAtOnce()
    {
        PortalFixture f;
        QVERIFY(waitUntil([&] { return f.requested("login", "/gxlogin.html"); }));
        f.control<QAction>(ObjectNames::openSettings)->trigger();
        SettingsDialog* dialog = openDialog(f.window());
        QVERIFY(dialog);
        QCOMPARE(edit(dialog, SettingsTable::portalHomeUrl)->text(),
                 f.portal().mainUrl("/").toString());

        const QUrl home = f.portal().mainUrl("/courses.html");
        const QUrl login = f.portal().loginUrl("/gxlogin.html?second=1");
        type(dialog, home.toString(), login.toString(), "0.5");
        QPointer<SettingsDialog> closing(dialog);
        okButton(dialog)->click();
        QVERIFY(waitUntil([&] { return !closing || !closing->isVisible(); }));
        QVERIFY(waitUntil([&] { return f.homeView()->url() == home; }));
        QVERIFY(waitUntil([&] { return f.studyView()->url() == login; }));
        const PortalSettings saved = PortalSettings::load(AccountFolders().settingsFilePath());
        QCOMPARE(saved.portalHomeUrl(), home);
        QCOMPARE(saved.portalLoginUrl(), login);
        QCOMPARE(saved.stuckNoticeMinutes(), 0.5);

        f.session().startStudy();
        f.control<QAction>(ObjectNames::openSettings)->trigger();
        dialog = openDialog(f.window());
        QVERIFY(dialog);
        const QUrl nextHome = f.portal().mainUrl("/welcome.html");
        type(dialog, nextHome.toString(), f.portal().loginUrl("/gxlogin.html?third=1").toString(),
             "0.5");
        okButton(dialog)->click();
        // Both views would be sent off together: once the home view has gone, so would the study
        // view have.
        QVERIFY(waitUntil([&] { return f.requested("main", "/welcome.html"); }));
        settle(f.studyView());
        QVERIFY(!f.requested("login", "/gxlogin.html", {{"third", "1"}}));
        QCOMPARE(f.studyView()->url(), login);
    }

    // The dialog saves the switch it shows, and keeps what it does not show: the sign-in limit
    // stays as it was, in the file and in what is applied; a limit the file had wrong gives way
    // to the one in use, so that the next start has nothing to report.
    void resumeSwitchIsSavedAndTheLimitKept()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("ombrix.conf");
        // Differs from the default of 3, so a limit that was reset instead of kept would be
        // noticed.
        QVERIFY(testfiles::write(path, "signInAgainLimit=7\n"));
        PortalSettings settings = PortalSettings::load(path);
        QCOMPARE(settings.signInAgainLimit(), 7);
        SettingsDialog dialog(settings, path);
        QSignalSpy saved(&dialog, &SettingsDialog::saved);
        type(&dialog, "https://a.example/", "https://b.example/", "10");
        auto* resume = dialog.findChild<QCheckBox*>("resumeLastLessonSetting");
        QVERIFY(resume && !resume->isChecked());
        resume->setChecked(true);
        okButton(&dialog)->click();

        QCOMPARE(saved.count(), 1);
        // The signal carries the settings as its first argument, and the spy keeps them as a
        // QVariant. They are checked apart from the file, since the window applies these and does
        // not read the file again.
        const auto applied = saved.first().first().value<PortalSettings>();
        QVERIFY(applied.resumeLastLesson());
        QCOMPARE(applied.signInAgainLimit(), 7);
        const PortalSettings reread = PortalSettings::load(path);
        QVERIFY(reread.resumeLastLesson());
        QCOMPARE(reread.signInAgainLimit(), 7);
        // The line was the first in the file and is still there, unchanged; the other keys were
        // added after it.
        QVERIFY(testfiles::contentOf(path).startsWith("signInAgainLimit=7\n"));

        // The dialog has no field for this key, so a wrong value must not hold OK back: the user
        // could not correct it there. OK writes the limit in use instead, here the default of 3.
        QVERIFY(testfiles::write(path, "signInAgainLimit=many\n"));
        SettingsDialog fixing(PortalSettings::load(path), path);
        type(&fixing, "https://a.example/", "https://b.example/", "10");
        okButton(&fixing)->click();
        QVERIFY(testfiles::contentOf(path).startsWith("signInAgainLimit=3\n"));
        QCOMPARE(PortalSettings::load(path).problems(), QStringList());
    }

    // What the computer does while studying and once the plan is done: the list offers the three
    // choices in the user's words, shows the one in use, and saves the one chosen by its name.
    void keepAwakeAndPlanDoneChoiceAreSaved()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("ombrix.conf");
        QVERIFY(testfiles::write(path, "whenPlanDone=Suspend\n"));
        SettingsDialog dialog(PortalSettings::load(path), path);
        type(&dialog, "https://a.example/", "https://b.example/", "10");
        auto* keepAwake =
            dialog.findChild<QCheckBox*>(ObjectNames::settingSwitch(SettingsTable::keepAwake));
        QVERIFY(keepAwake && keepAwake->isChecked());
        QCOMPARE(keepAwake->text(), QStringLiteral("学习时不让电脑休眠(&W)"));
        auto* whenDone =
            dialog.findChild<QComboBox*>(ObjectNames::settingChoice(SettingsTable::whenPlanDone));
        QVERIFY(whenDone);
        QStringList captions;
        for (int i = 0; i < whenDone->count(); ++i)
            captions << whenDone->itemText(i);
        QCOMPARE(captions, (QStringList{"不操作", "休眠", "关机"}));
        QCOMPARE(whenDone->currentText(), QStringLiteral("休眠"));
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&](const QLabel* label) {
            return label->buddy() == whenDone && label->text() == "学习计划全部学完后(&D)：";
        }));

        keepAwake->setChecked(false);
        whenDone->setCurrentIndex(2);
        okButton(&dialog)->click();
        const PortalSettings saved = PortalSettings::load(path);
        QVERIFY(!saved.keepAwake());
        QCOMPARE(saved.whenPlanDone(), PortalSettings::PlanDoneAction::PowerOff);
        QVERIFY(testfiles::contentOf(path).contains("whenPlanDone=poweroff\n"));
    }

    // The code switch and the notice address are saved and applied: the window shows the code
    // row and sends its notices there.
    void codeSwitchAndNoticeUrlAreApplied()
    {
        PortalFixture f;
        auto* code = f.control<QLineEdit>(ObjectNames::verificationCodeEdit);
        QVERIFY(code->isHidden());
        f.window().openSettings();
        SettingsDialog* dialog = openDialog(f.window());
        QVERIFY(dialog);
        auto* needsCode = dialog->findChild<QCheckBox*>(
            ObjectNames::settingSwitch(SettingsTable::needsVerificationCode));
        QVERIFY(needsCode && !needsCode->isChecked());
        needsCode->setChecked(true);
        const QUrl address = f.portal().mainUrl("/notify?token=t0ken");
        edit(dialog, SettingsTable::noticeUrl)->setText(address.toString());
        okButton(dialog)->click();

        QVERIFY(code->isVisible());
        QVERIFY(f.session().settings().needsVerificationCode());
        QCOMPARE(f.session().settings().noticeUrl(), address);
        const PortalSettings saved = PortalSettings::load(AccountFolders().settingsFilePath());
        QVERIFY(saved.needsVerificationCode());
        QCOMPARE(saved.noticeUrl(), address);
        f.window().findChild<AwayNotices*>()->tellAway(QStringLiteral("测试"),
                                                       QStringLiteral("测试"));
        QTRY_COMPARE_WITH_TIMEOUT(f.portal().notices().size(), 1, waitTimeoutMs);
        QFile::remove(AccountFolders().settingsFilePath());
    }

    // The test notice goes to the address as typed, before any save, and the dialog says whether
    // the server took it, without showing the address.
    void testNoticeSaysWhetherTheServerTookIt_data()
    {
        // said is compared as a whole, so the address, with its token, cannot appear anywhere in
        // the message.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("said");
        QTest::newRow("2xx") << "/notify?token=t0ken"
                             << "测试通知已送达（服务器回答 HTTP 200）。";
        QTest::newRow("404") << "/nowhere?token=t0ken"
                             << "测试通知未能送达：服务器回答 HTTP 404。";
    }

    void testNoticeSaysWhetherTheServerTookIt()
    {
        QFETCH(QString, path);
        QFETCH(QString, said);
        demo::DemoPortal portal;
        QVERIFY(portal.start());
        QTemporaryDir folder;
        SettingsDialog dialog(PortalSettings(), folder.filePath("ombrix.conf"));
        auto* send = dialog.findChild<QPushButton*>(ObjectNames::sendTestNotice);
        QVERIFY(!send->isEnabled());
        edit(&dialog, SettingsTable::noticeUrl)->setText(portal.mainUrl(path).toString());
        QVERIFY(send->isEnabled());
        send->click();
        auto* result = dialog.findChild<QLabel*>(ObjectNames::testNoticeResult);
        QTRY_COMPARE_WITH_TIMEOUT(result->text(), said, waitTimeoutMs);
        QCOMPARE(portal.notices().size(), path.startsWith("/notify") ? 1 : 0);
        QVERIFY(!QFile::exists(folder.filePath("ombrix.conf")));
    }
    // Tests, accessibility tools and style sheets find the settings' controls by these names: a
    // text box or a list of choices by its key, with a label of the key's caption for buddy, what
    // is wrong with a text by the key and "Problem", a hint beside it by the key and "Hint", a
    // check box, which holds its caption, by the key and "Setting". Each stands on its key's page;
    // a key without one (the sign-in limit) is for the file alone.
    void controlsKeepTheirNames()
    {
        QTemporaryDir folder;
        SettingsDialog dialog(PortalSettings(), folder.filePath("ombrix.conf"));
        const auto* pages = dialog.findChild<QTabWidget*>("settingsPages");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), "常规");
        QCOMPARE(pages->tabText(1), "门户页面");
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        const auto hasLabel = [&](const QString& caption, const QWidget* buddy) {
            return std::any_of(labels.cbegin(), labels.cend(), [&](const QLabel* label) {
                return label->text() == caption && label->buddy() == buddy;
            });
        };
        for (const SettingKey& key : SettingsTable::keys()) {
            const QString name = QLatin1String(key.name);
            if (key.page == SettingKey::Page::None) {
                QVERIFY2(dialog.findChildren<QWidget*>(QRegularExpression("^" + name)).isEmpty(),
                         qPrintable(name));
                continue;
            }
            const QWidget* control = nullptr;
            if (key.type == SettingKey::Type::Switch) {
                const auto* box = dialog.findChild<QCheckBox*>(name + "Setting");
                QVERIFY2(box && box->text() == key.label, qPrintable(name));
                control = box;
            } else if (key.type == SettingKey::Type::Choice) {
                control = dialog.findChild<QComboBox*>(name + "Choice");
                QVERIFY2(control && hasLabel(key.label, control), qPrintable(name));
            } else {
                control = dialog.findChild<QLineEdit*>(name);
                QVERIFY2(control && hasLabel(key.label, control), qPrintable(name));
                QVERIFY2(dialog.findChild<QLabel*>(name + "Problem"), qPrintable(name));
            }
            const auto* hint = dialog.findChild<QLabel*>(name + "Hint");
            QVERIFY2(key.hint.isEmpty() ? !hint : hint && hint->text() == key.hint,
                     qPrintable(name));
            const int page = key.page == SettingKey::Page::General ? 0 : 1;
            QVERIFY2(pages->widget(page)->isAncestorOf(control), qPrintable(name));
        }
        const QList<std::pair<QString, QString>> buttons = {
            {"restorePortalDefaults", "恢复默认(&D)"},
            {"exportPortalDescription", "导出门户描述(&E)…"},
            {"importPortalDescription", "导入门户描述(&I)…"}};
        for (const auto& [name, caption] : buttons) {
            const auto* button = dialog.findChild<QPushButton*>(name);
            QVERIFY2(button && button->text() == caption, qPrintable(name));
        }
    }

    // 恢复默认 puts back the words the program has always used, in the portal page's fields
    // alone; OK saves them.
    void portalPageRestoresItsDefaults()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("ombrix.conf");
        SettingsDialog dialog(colleaguesPortal(), path);
        edit(&dialog, SettingsTable::greetingText)->setText(QString());
        QVERIFY(!okButton(&dialog)->isEnabled());
        dialog.findChild<QPushButton*>(ObjectNames::restorePortalDefaults)->click();

        for (const SettingKey& key : SettingsTable::keys()) {
            if (key.page == SettingKey::Page::Portal && key.type != SettingKey::Type::Choice)
                QCOMPARE(edit(&dialog, key.name)->text(), key.textOf(key.fallback));
        }
        QCOMPARE(
            dialog.findChild<QComboBox*>(ObjectNames::settingChoice(SettingsTable::advanceWhen))
                ->currentData(),
            QVariant(SettingsTable::advanceWhenShown));
        QCOMPARE(edit(&dialog, SettingsTable::portalHomeUrl)->text(),
                 QStringLiteral("https://portal.example.edu/"));
        QCOMPARE(edit(&dialog, SettingsTable::noticeUrl)->text(),
                 QStringLiteral("https://push.example/secret-1"));
        okButton(&dialog)->click();
        const PortalSettings saved = PortalSettings::load(path);
        QCOMPARE(saved.problems(), QStringList());
        const PortalWords words = portalWordsFromSettings(saved);
        QCOMPARE(words.nextChapterText, PortalWords().nextChapterText);
        QCOMPARE(words.lessonFrame, PortalWords().lessonFrame);
        QCOMPARE(words.passwordFieldId, PortalWords().passwordFieldId);
    }

    // What one colleague exports another imports: the import shows what it changes and, once
    // agreed, fills the fields, which OK saves. Nothing of the user's own leaves in the file.
    void portalDescriptionTravelsBetweenColleagues()
    {
        QTemporaryDir folder;
        const QString description = folder.filePath("portal.json");
        SettingsDialog exporting(colleaguesPortal(), folder.filePath("theirs.conf"));
        QVERIFY(exporting.exportTo(description));
        const QByteArray written = testfiles::contentOf(description);
        for (const char* own : {"noticeUrl", "secret-1", "stuckNoticeMinutes",
                                "needsVerificationCode", "signInAgainLimit"})
            QVERIFY2(!written.contains(own), own);

        const QString path = folder.filePath("ombrix.conf");
        PortalSettings mine(QUrl("https://portal.example.edu/"), QUrl("https://old.example/"));
        mine.setValue(SettingsTable::noticeUrl, QUrl("https://push.example/mine"));
        SettingsDialog importing(mine, path);
        {
            MessageBoxAnswerer no(QMessageBox::No);
            QVERIFY(!importing.importFrom(description));
            QCOMPARE(no.texts.size(), 1);
        }
        QCOMPARE(edit(&importing, SettingsTable::lessonFrame)->text(), "1");

        MessageBoxAnswerer yes(QMessageBox::Yes);
        QVERIFY(importing.importFrom(description));
        QCOMPARE(yes.texts.size(), 1);
        const QStringList preview = yes.texts.first().split('\n');
        QCOMPARE(
            preview.mid(1),
            QStringList({"portalLoginUrl：https://old.example/ → "
                         "https://login.example.edu/gxlogin.html",
                         "nextChapterText：进入下一章节 → 下一节", "lessonFrame：1 → 2",
                         "passwordFieldId：PassWord → pwd", "advanceWhen：shown → mediaEnded", "",
                         "注意：登录页面地址将改到另一个网站：https://login.example.edu（原为 "
                         "https://old.example）。记住的密码不会发往那里，直到您在那里登录"
                         "（在登录框中输入密码后按“登录”）。"}));
        QCOMPARE(edit(&importing, SettingsTable::lessonFrame)->text(), "2");
        QCOMPARE(edit(&importing, SettingsTable::noticeUrl)->text(), "https://push.example/mine");
        QVERIFY(!QFile::exists(path));

        // The same description again changes nothing, and says so.
        QVERIFY(!importing.importFrom(description));
        QCOMPARE(yes.texts.size(), 2);
        QVERIFY2(yes.texts.last().contains("相同"), qPrintable(yes.texts.last()));

        okButton(&importing)->click();
        const PortalSettings saved = PortalSettings::load(path);
        QCOMPARE(saved.portalLoginUrl(), QUrl("https://login.example.edu/gxlogin.html"));
        QCOMPARE(saved.noticeUrl(), QUrl("https://push.example/mine"));
        const PortalWords words = portalWordsFromSettings(saved);
        QCOMPARE(words.nextChapterText, QStringLiteral("下一节"));
        QCOMPARE(words.lessonFrame, 2);
        QVERIFY(saved.advancesAfterMedia());
        QCOMPARE(words.passwordFieldId, QStringLiteral("pwd"));
    }

    // Addresses are shown whole, however long, a host in another script in ASCII as well; only a
    // change of site is warned of, the login page's with what it means for the password.
    void importShowsAddressesWhole()
    {
        QTemporaryDir folder;
        const QString longPath = QString(100, 'p');
        const QString home = "https://portal.example.edu/" + longPath;
        const QString login = QStringLiteral("https://аpple.com/") + longPath;
        const QString description = folder.filePath("portal.json");
        QVERIFY(testfiles::write(
            description,
            QJsonDocument(QJsonObject{{"format", "ombrix-portal-description"},
                                      {"version", 1},
                                      {"settings", QJsonObject{{"portalHomeUrl", home},
                                                               {"portalLoginUrl", login}}}})
                .toJson()));
        SettingsDialog dialog(colleaguesPortal(), folder.filePath("ombrix.conf"));
        MessageBoxAnswerer yes(QMessageBox::Yes);
        QVERIFY(dialog.importFrom(description));
        QCOMPARE(yes.texts.size(), 1);
        QCOMPARE(yes.texts.first().split('\n').mid(1),
                 QStringList({"portalHomeUrl：https://portal.example.edu/ → " + home,
                              "portalLoginUrl：https://login.example.edu/gxlogin.html → " + login +
                                  "（主机名的 ASCII 形式：xn--pple-43d.com）",
                              "",
                              "注意：登录页面地址将改到另一个网站：https://xn--pple-43d.com（原为 "
                              "https://login.example.edu）。记住的密码不会发往那里，直到您在那里"
                              "登录（在登录框中输入密码后按“登录”）。"}));
        QCOMPARE(edit(&dialog, SettingsTable::portalLoginUrl)->text(), login);
    }

    // A damaged description is refused with its reason and changes no field.
    void damagedPortalDescriptionIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");

        QTest::newRow("not JSON") << QByteArray("lessonFrame=2\n") << "不是 JSON 文件";
        // The first setting in this file is right and only the second is wrong, since 21 is out of
        // range. It proves that the description is taken whole or not at all: the good text must
        // not reach its field either.
        QTest::newRow("wrong value")
            << QByteArray("{\"format\": \"ombrix-portal-description\", \"version\": 1, "
                          "\"settings\": {\"nextChapterText\": \"下一节\", "
                          "\"lessonFrame\": 21}}")
            << "设置 lessonFrame 的值无效";
        // One byte over the limit. Spaces are no JSON either, so the expected reason also shows
        // that the size is looked at before the content.
        QTest::newRow("too large")
            << QByteArray(PortalDescription::mostBytes + 1, ' ') << "大于 64 KB";
    }

    void damagedPortalDescriptionIsRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);

        QTemporaryDir folder;
        const QString description = folder.filePath("portal.json");
        QVERIFY(testfiles::write(description, file));
        SettingsDialog dialog(PortalSettings(), folder.filePath("ombrix.conf"));
        // Would agree if asked, so an import that wrongly went ahead after the message would show
        // in the fields.
        MessageBoxAnswerer yes(QMessageBox::Yes);
        QVERIFY(!dialog.importFrom(description));
        QCOMPARE(yes.texts.size(), 1);
        QVERIFY2(yes.texts.first().startsWith("门户描述未能导入") &&
                     yes.texts.first().contains(reason),
                 qPrintable(yes.texts.first()));
        QCOMPARE(edit(&dialog, SettingsTable::nextChapterText)->text(), "进入下一章节");
        QCOMPARE(edit(&dialog, SettingsTable::lessonFrame)->text(), "1");
    }

    // A description holds right values only: a wrong one is named, and its field shown for
    // fixing.
    void exportWantsRightValues()
    {
        QTemporaryDir folder;
        SettingsDialog dialog(colleaguesPortal(), folder.filePath("ombrix.conf"));
        dialog.show();
        // A single space counts as no value, although the text is not empty.
        edit(&dialog, SettingsTable::promptBoxId)->setText(" ");
        MessageBoxAnswerer answerer;
        QVERIFY(!dialog.exportTo(folder.filePath("portal.json")));
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY2(answerer.texts.first().contains("promptBoxId"),
                 qPrintable(answerer.texts.first()));
        // The values are checked before the file is created, so a refused export leaves nothing
        // behind.
        QVERIFY(!QFile::exists(folder.filePath("portal.json")));
        QVERIFY(currentPage(&dialog)->isAncestorOf(edit(&dialog, SettingsTable::promptBoxId)));
        QCOMPARE(dialog.focusWidget(), edit(&dialog, SettingsTable::promptBoxId));
    }

    // For every key the dialog shows in a text box (a list of choices can only show the one in
    // use): a wrong value in the file is shown in its
    // field for fixing, and the dialog says what is wrong with it in the same words as the
    // message at start-up.
    void dialogAndFileAgreeOnTheProblem_data()
    {
        QTest::addColumn<QString>("name");
        for (const SettingKey& key : SettingsTable::keys()) {
            if (key.page != SettingKey::Page::None && key.type != SettingKey::Type::Switch &&
                key.type != SettingKey::Type::Choice)
                QTest::newRow(key.name) << QString::fromLatin1(key.name);
        }
    }

    void dialogAndFileAgreeOnTheProblem()
    {
        QFETCH(QString, name);
        const QString wrong = samplesFor(SettingsTable::key(name)).wrong;
        QTemporaryDir folder;
        const QString path = folder.filePath("ombrix.conf");
        QVERIFY(testfiles::write(path, name.toUtf8() + "=" + wrong.toUtf8() + "\n"));
        const PortalSettings settings = PortalSettings::load(path);
        // The file has this one line, so both addresses are missing in most rows. Missing ones are
        // not counted as problems, only the wrong value is.
        QCOMPARE(settings.problems().size(), 1);

        SettingsDialog dialog(settings, path);
        QCOMPARE(edit(&dialog, name.toLatin1())->text(), wrong);
        const QString said =
            dialog.findChild<QLabel*>(ObjectNames::settingProblem(name.toLatin1()))->text();
        // Guards the comparison below, which cuts off the last character: without a full stop
        // there it would drop a letter and compare less than the whole sentence.
        QVERIFY(said.endsWith("。"));
        // The words, without the full stop that ends the dialog's sentence.
        QVERIFY2(settings.problems().first().contains(said.chopped(1)),
                 qPrintable(settings.problems().first() + " / " + said));
    }
};

// The test class is declared in this source file and not in a header, so the code moc generates
// for it has to be included here, after the class.
OMBRIX_TEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"

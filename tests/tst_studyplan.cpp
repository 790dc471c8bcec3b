#include "app/objectnames.h"
#include "app/statusreport.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "files/storednames.h"
#include "portalfixture.h"
#include "session/lastlesson.h"
#include "session/studyplan.h"
#include "settings/accountfolders.h"
#include "study/studyrecord.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>

using namespace fixture;

namespace
{

using LessonState = StudyPlan::LessonState;

// A few seconds: long enough that a lesson still advancing never looks finished on a busy
// machine, short enough to study three lessons in a test.
constexpr double quietMinutes = 0.05;

QStringList describe(const QList<StudyPlan::Lesson>& lessons)
{
    QStringList lines;
    for (const StudyPlan::Lesson& l : lessons)
        lines << QStringLiteral("%1|%2|%3").arg(l.title, l.address.toString()).arg(int(l.state));
    return lines;
}

QString courseAddress(PortalFixture& f, int course)
{
    return f.portal().mainUrl(QStringLiteral("/lesson/?count=3&course=%1").arg(course)).toString();
}

// The course of each lesson page the portal served, in order.
QList<int> lessonsServed(const demo::DemoPortal& portal)
{
    QList<int> courses;
    for (const demo::RecordedRequest& r : portal.requests()) {
        if (r.path == QLatin1String("/lesson/"))
            courses << r.query.value(QStringLiteral("course")).toInt();
    }
    return courses;
}

// Answers the next message box that opens with `button`, keeping its text.
class MessageBoxAnswer : public QObject
{
public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton button) : m_button(button)
    {
        connect(&m_look, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->done(m_button);
            }
        });
        m_look.start(20);
    }
    QString text;

private:
    QMessageBox::StandardButton m_button;
    QTimer m_look;
};

// The plan dialog as the user finds it: opened from the menu bar.
struct PlanDialog {
    explicit PlanDialog(PortalFixture& f)
    {
        f.control<QAction>(ObjectNames::studyPlan)->trigger();
        dialog = f.window().findChild<QDialog*>(QLatin1String(ObjectNames::studyPlanDialog));
    }
    template <typename Control> Control* control(const char* name) const
    {
        return dialog->findChild<Control*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }
    QString word() const { return control<QLabel>(ObjectNames::studyPlanWord)->text(); }
    QTableWidget* table() const { return control<QTableWidget>(ObjectNames::studyPlanTable); }
    QStringList column(int column) const
    {
        QStringList cells;
        for (int row = 0; row < table()->rowCount(); ++row)
            cells << table()->item(row, column)->text();
        return cells;
    }

    QDialog* dialog = nullptr;
};

} // namespace

// The study plan: its lessons kept in order in a file of the user's, and studied one after
// another without anyone at the keyboard.
class TestStudyPlan : public QObject
{
    Q_OBJECT

    static void quicken(PortalFixture& f)
    {
        PortalSettings settings = f.settingsStore().settings();
        f.applySettings(
            PortalSettings(settings.portalHomeUrl(), settings.portalLoginUrl(), quietMinutes));
        f.quickenWatches();
    }

    // Courses 2, 1 and 3 added from the study view through the dialog, then course 1 moved up:
    // the plan holds courses 1, 2 and 3 in that order. The login page and a lesson added twice
    // are refused with a word.
    static void buildPlanThroughTheDialog(PortalFixture& f, const PlanDialog& d)
    {
        BrowserView* studyView = f.studyView();
        QVERIFY(load(studyView, f.settings().portalLoginUrl()));
        d.button(ObjectNames::addShownLesson)->click();
        QVERIFY2(d.word().contains(QStringLiteral("登录页面")), qPrintable(d.word()));
        for (const int course : {2, 1, 3}) {
            QVERIFY(loadLesson(studyView, QUrl(courseAddress(f, course))));
            d.button(ObjectNames::addShownLesson)->click();
        }
        d.button(ObjectNames::addShownLesson)->click();
        QVERIFY2(d.word().contains(QStringLiteral("已在学习计划中")), qPrintable(d.word()));

        // The lesson added last is selected: it cannot go further down.
        QVERIFY(!d.button(ObjectNames::moveLessonDown)->isEnabled());
        d.table()->selectRow(1);
        d.button(ObjectNames::moveLessonUp)->click();
        QCOMPARE(d.column(1),
                 (QStringList{courseAddress(f, 1), courseAddress(f, 2), courseAddress(f, 3)}));
        QCOMPARE(d.column(0).first(), QStringLiteral("培训学习平台 - 课程学习（课程 1）"));
        QCOMPARE(d.column(2), (QStringList{"未开始", "未开始", "未开始"}));
    }

    static QStringList planAddresses(const QString& kindName, const StudyRecord& record)
    {
        QStringList addresses;
        for (const StudyRecord::Entry& entry : record.entries()) {
            if (QMetaEnum::fromType<StudyRecord::Kind>().valueToKey(int(entry.kind)) == kindName)
                addresses << entry.titles.address;
        }
        return addresses;
    }

private slots:
    void cleanup() { fixture::forgetStudyState(); }

    // The order, the moves, the removal and the states are kept in the file, which is private
    // to the user, and read back as they were.
    void keepsItsLessonsInOrder()
    {
        const QTemporaryDir base;
        const QString folder = base.filePath("state/ombrix");
        StudyPlan plan(folder);
        QSignalSpy changed(&plan, &StudyPlan::changed);
        const QUrl a("https://portal.example/lesson/?id=1"), b("http://portal.example/b"),
            c("https://portal.example/lesson/?id=3&t=%E4%B8%AD");
        QCOMPARE(plan.add("安全生产", a), QString());
        QCOMPARE(plan.add(QString(), b), QString());
        QCOMPARE(plan.add("信息\"技术\"", c), QString());
        plan.move(2, 0); // c a b
        plan.move(1, 2); // c b a
        plan.move(0, 3); // out of range: nothing moves
        plan.setState(1, LessonState::Finished);
        plan.setState(0, LessonState::Studying);
        QCOMPARE(plan.firstUnfinished(), 0);
        plan.remove(0); // b a
        QCOMPARE(changed.count(), 8);
        QCOMPARE(plan.firstUnfinished(), 1);
        QCOMPARE(plan.indexOf(a), 1);
        QCOMPARE(plan.indexOf(c), -1);

        const QList<StudyPlan::Lesson> expected{{QString(), b, LessonState::Finished},
                                                {"安全生产", a, LessonState::NotStarted}};
        QCOMPARE(describe(plan.lessons()), describe(expected));
        const StudyPlan again(folder);
        QCOMPARE(describe(again.lessons()), describe(expected));
        QVERIFY(!again.isDamaged());
        QCOMPARE(testfiles::permissionsOf(folder), testfiles::privateFolder);
        QCOMPARE(testfiles::permissionsOf(plan.filePath()), testfiles::privateFile);

        plan.setState(0, LessonState::NotStarted);
        plan.setState(1, LessonState::Finished);
        plan.setState(0, LessonState::Finished);
        QCOMPARE(plan.firstUnfinished(), -1);
    }

    // A plan that cannot be written goes on in memory and says so once, not at every change.
    void failedWriteIsToldOnce()
    {
        const QTemporaryDir base;
        QVERIFY(testfiles::write(base.filePath("state"), "a file where the folder should be"));
        StudyPlan plan(base.filePath("state"));
        QSignalSpy failed(&plan, &StudyPlan::writingFailed);
        QCOMPARE(plan.add("课", QUrl("https://p.example/1")), QString());
        plan.setState(0, LessonState::Studying);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(plan.lessons().first().state, LessonState::Studying);
    }

    // Only a web address not in the plan yet is taken.
    void refusesWhatIsNoLessonToAdd_data()
    {
        QTest::addColumn<QUrl>("address");
        QTest::newRow("script") << QUrl("javascript:alert(1)");
        QTest::newRow("local file") << QUrl("file:///etc/passwd");
        QTest::newRow("blank page") << QUrl("about:blank");
        QTest::newRow("no address") << QUrl();
        QTest::newRow("in the plan already") << QUrl("https://portal.example/lesson/?id=1");
    }

    void refusesWhatIsNoLessonToAdd()
    {
        QFETCH(QUrl, address);
        const QTemporaryDir folder;
        StudyPlan plan(folder.path());
        QCOMPARE(plan.add("课", QUrl("https://portal.example/lesson/?id=1")), QString());
        QVERIFY(!plan.add("课", address).isEmpty());
        QCOMPARE(plan.lessons().size(), 1);
    }

    // What is written reads back at the next start: a lesson whose address is longer than the
    // file may be is refused, and the plan stays as it was.
    void refusesALessonTooLongToReadBack()
    {
        const QTemporaryDir folder;
        StudyPlan plan(folder.path());
        QCOMPARE(plan.add("课", QUrl("https://p.example/1")), QString());
        QVERIFY(
            !plan.add("课", QUrl("https://p.example/" + QString(2 * 1024 * 1024, u'a'))).isEmpty());
        QCOMPARE(plan.lessons().size(), 1);
        const StudyPlan again(folder.path());
        QVERIFY2(!again.isDamaged(), qPrintable(again.damage()));
        QCOMPARE(describe(again.lessons()), describe(plan.lessons()));
    }

    // A full plan reads back whatever its lessons' states become: the lesson that would fill the
    // file to its last byte while the others are finished is refused, as they may start again.
    void fullPlanReadsBackInEveryState()
    {
        const QTemporaryDir folder;
        StudyPlan plan(folder.path());
        for (int course = 0; course < 3; ++course) {
            QCOMPARE(plan.add("课", QUrl(QStringLiteral("https://p.example/%1").arg(course))),
                     QString());
            plan.setState(course, LessonState::Finished);
        }
        const QString start = QStringLiteral("https://p.example/long/");
        const qint64 before = QFileInfo(plan.filePath()).size();
        QCOMPARE(plan.add("课", QUrl(start)), QString());
        const qint64 room = StudyPlan::longestFile - QFileInfo(plan.filePath()).size();
        plan.remove(3);
        QCOMPARE(QFileInfo(plan.filePath()).size(), before);
        plan.add("课", QUrl(start + QString(room, u'a')));
        for (int index = 0; index < plan.lessons().size(); ++index)
            plan.setState(index, LessonState::NotStarted);

        const StudyPlan again(folder.path());
        QVERIFY2(!again.isDamaged(), qPrintable(again.damage()));
        QCOMPARE(describe(again.lessons()), describe(plan.lessons()));
    }

    // The names the plan's states and the record's kinds have in their files: files written
    // before read the same, and nothing else passes for them.
    void storedNamesStayTheSame()
    {
        const QList<std::pair<LessonState, QString>> states{
            {LessonState::NotStarted, "not-started"},
            {LessonState::Studying, "studying"},
            {LessonState::Finished, "finished"}};
        for (const auto& [state, name] : states) {
            QCOMPARE(StoredNames::nameOf(state), name);
            QCOMPARE(StoredNames::valueNamed<LessonState>(name), std::optional(state));
        }
        using Kind = StudyRecord::Kind;
        const QList<std::pair<Kind, QString>> kinds{
            {Kind::Chapter, "chapter"},
            {Kind::Prompt, "prompt"},
            {Kind::PlanLessonOpened, "plan-lesson-opened"},
            {Kind::PlanLessonFinished, "plan-lesson-finished"}};
        for (const auto& [kind, name] : kinds) {
            QCOMPARE(StoredNames::nameOf(kind), name);
            QCOMPARE(StoredNames::valueNamed<Kind>(name), std::optional(kind));
        }
        for (const QString& name :
             QStringList{"NotStarted", "notstarted", "not_started", "Not-Started", ""})
            QCOMPARE(StoredNames::valueNamed<LessonState>(name), std::optional<LessonState>());
    }

    // A file that does not read whole as a plan is damaged: nothing of it is taken, nothing
    // changes the plan, and the file stays as it was until the user agrees to start afresh.
    void damagedFileIsLeftAsItWas_data()
    {
        const auto lesson = [](const char* address, const char* state, const QJsonValue& title) {
            return QJsonObject{{"title", title}, {"address", address}, {"state", state}};
        };
        const auto plan = [](const QJsonArray& lessons) {
            return QJsonDocument(QJsonObject{{"lessons", lessons}}).toJson();
        };
        const QJsonObject good = lesson("https://p.example/1", "finished", "课");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("not JSON") << QByteArray("{\"lessons\": [");
        QTest::newRow("not UTF-8") << QByteArray("{\"lessons\": [\xff]}");
        QTest::newRow("no lessons") << QByteArray("{\"lesons\": []}");
        QTest::newRow("a list") << QJsonDocument(QJsonArray{good}).toJson();
        QTest::newRow("a script address")
            << plan({good, lesson("javascript:alert(1)", "studying", "x")});
        QTest::newRow("a local file") << plan({lesson("file:///etc/passwd", "finished", "x")});
        QTest::newRow("an unknown state") << plan({lesson("https://p.example/2", "done", "x")});
        QTest::newRow("a lesson twice") << plan({good, good});
        QTest::newRow("a title not text") << plan({lesson("https://p.example/2", "studying", 7)});
    }

    void damagedFileIsLeftAsItWas()
    {
        QFETCH(QByteArray, file);
        const QTemporaryDir folder;
        QVERIFY(testfiles::write(StudyPlan(folder.path()).filePath(), file));

        StudyPlan plan(folder.path());
        QVERIFY(plan.isDamaged());
        QVERIFY(plan.lessons().isEmpty());
        QCOMPARE(plan.firstUnfinished(), -1);
        QVERIFY(plan.add("课", QUrl("https://p.example/3")).contains(plan.damage()));
        plan.move(0, 1);
        plan.remove(0);
        plan.setState(0, LessonState::Finished);
        QCOMPARE(testfiles::contentOf(plan.filePath()), file);

        plan.startAfresh();
        QVERIFY(!plan.isDamaged());
        QCOMPARE(plan.add("课", QUrl("https://p.example/3")), QString());
        const StudyPlan again(folder.path());
        QVERIFY(!again.isDamaged());
        QCOMPARE(describe(again.lessons()), describe(plan.lessons()));
    }

    // Three short lessons put in the plan through the dialog are studied to their ends in the
    // plan's order, each opened once and left alone once finished; the record keeps each opening
    // and end, the status bar says where the plan is, and at the end the study is paused and the
    // user told.
    void studiesThePlanToItsEnd()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        quicken(f);
        const PlanDialog d(f);
        QVERIFY(d.dialog && d.dialog->isVisible());
        QVERIFY(!d.button(ObjectNames::startStudyPlan)->isEnabled());
        QVERIFY(signInThroughThePanel(f));
        buildPlanThroughTheDialog(f, d);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(d.button(ObjectNames::startStudyPlan)->isEnabled(), waitTimeoutMs);

        QSignalSpy statusTexts(f.statusReport(), &StatusReport::textChanged);
        QSignalSpy completed(&f.session(), &StudySession::planCompleted);
        QSignalSpy stuck(&f.session(), &StudySession::stuck);
        QVERIFY(load(f.studyView(), f.portal().mainUrl("/welcome.html")));
        f.portal().clearRequests();
        d.button(ObjectNames::startStudyPlan)->click();
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 3 * waitTimeoutMs);

        QCOMPARE(lessonsServed(f.portal()), (QList<int>{1, 2, 3}));
        // Each lesson studied to its last chapter before the next began, and not touched after.
        int course = 1;
        for (const demo::RecordedRequest& r : f.portal().requests()) {
            if (r.path == QLatin1String("/lesson/"))
                course = r.query.value("course").toInt();
            if (r.path == QLatin1String("/lesson/chapter"))
                QCOMPARE(r.query.value("course").toInt(), course);
        }
        for (const int c : {1, 2, 3})
            QCOMPARE(f.portal().lastChapter(QStringLiteral("count=3&course=%1").arg(c)), 3);
        QCOMPARE(stuck.count(), 0);
        QCOMPARE(f.session().state(), StudySession::State::Paused);
        QCOMPARE(d.column(2), (QStringList{"已学完", "已学完", "已学完"}));
        QVERIFY(!d.button(ObjectNames::startStudyPlan)->isEnabled());

        const QStringList plan{courseAddress(f, 1), courseAddress(f, 2), courseAddress(f, 3)};
        const StudyRecord record(AccountFolders().stateFolder());
        QCOMPARE(planAddresses("PlanLessonOpened", record), plan);
        QCOMPARE(planAddresses("PlanLessonFinished", record), plan);
        QStringList shown;
        for (const QList<QVariant>& text : statusTexts)
            shown << text.first().toString();
        QVERIFY2(
            shown.filter(QStringLiteral("学习计划：第 2/3 门 培训学习平台 - 课程学习（课程 2）"))
                    .size() > 0,
            qPrintable(shown.join('\n')));
        QVERIFY2(f.statusReport()->text().contains(QStringLiteral("学习计划已全部完成")),
                 qPrintable(f.statusReport()->text()));
    }

    // Signed out as the plan is about to open its next lesson, the session signs in again and
    // goes on with that lesson, never back to the one finished before; a page process that dies
    // in the middle of a lesson is brought back, and the plan goes on with that lesson too.
    void goesOnWithItsLessonAfterASignOutAndACrash()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        quicken(f);
        const PlanDialog d(f);
        QVERIFY(signInThroughThePanel(f));
        buildPlanThroughTheDialog(f, d);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy completed(&f.session(), &StudySession::planCompleted);
        QSignalSpy stuck(&f.session(), &StudySession::stuck);
        QSignalSpy signedInAgain(&f.session(), &StudySession::signedInAgain);
        d.button(ObjectNames::startStudyPlan)->click();
        QTRY_COMPARE_WITH_TIMEOUT(f.portal().lastChapter("count=3&course=1"), 3, waitTimeoutMs);
        f.portal().signOutEveryone();
        f.portal().clearRequests();

        QTRY_VERIFY_WITH_TIMEOUT(f.portal().lastChapter("count=3&course=3") >= 2,
                                 2 * waitTimeoutMs);
        BrowserPage* studyPage = f.studyView()->browserPage();
        QSignalSpy recovering(studyPage, &BrowserPage::recovering);
        QCOMPARE(::kill(pid_t(studyPage->renderProcessPid()), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(recovering.count(), 1, waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 3 * waitTimeoutMs);
        QCOMPARE(signedInAgain.count(), 1);
        QCOMPARE(stuck.count(), 0);
        QVERIFY(!lessonsServed(f.portal()).contains(1));
        for (const int c : {2, 3})
            QCOMPARE(f.portal().lastChapter(QStringLiteral("count=3&course=%1").arg(c)), 3);
    }

    // A lesson the user opens outside the plan while it runs is no lesson of the plan: when it
    // goes quiet, the user is told as ever, and the plan's lesson is not taken as finished.
    void lessonOutsideThePlanGetsTheNotice()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        quicken(f);
        QVERIFY(signInThroughThePanel(f));
        QVERIFY(loadLesson(f.studyView(), QUrl(courseAddress(f, 1))));
        QCOMPARE(f.session().addShownLessonToPlan(), QString());
        QSignalSpy stuck(&f.session(), &StudySession::stuck);
        QSignalSpy completed(&f.session(), &StudySession::planCompleted);
        f.session().startPlan();
        QVERIFY(loadLesson(f.studyView(), f.portal().mainUrl("/lesson/?count=2&course=9")));

        QTRY_COMPARE_WITH_TIMEOUT(stuck.count(), 1, waitTimeoutMs);
        QCOMPARE(completed.count(), 0);
        QCOMPARE(f.session().planLessons().first().state, LessonState::Studying);
    }

    // The plan outlives the program: after a restart it shows how far it got and goes on from
    // its first lesson not yet finished, once the user is signed in.
    void goesOnAfterARestart()
    {
        PortalFixture f(PortalFixture::signedLessonsOptions());
        quicken(f);
        {
            const PlanDialog d(f);
            QVERIFY(signInThroughThePanel(f));
            buildPlanThroughTheDialog(f, d);
            if (QTest::currentTestFailed())
                return;
            QSignalSpy moved(&f.session(), &StudySession::planMoved);
            d.button(ObjectNames::startStudyPlan)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!moved.isEmpty() && moved.last().first().toInt() == 2,
                                     2 * waitTimeoutMs);
            // Started once: it cannot be started again while it runs.
            QVERIFY(!d.button(ObjectNames::startStudyPlan)->isEnabled());
        }
        f.restartWindow(f.settings());
        f.portal().signOutEveryone();
        quicken(f);
        const PlanDialog d(f);
        QCOMPARE(d.column(2), (QStringList{"已学完", "学习中", "未开始"}));
        QVERIFY(!d.button(ObjectNames::startStudyPlan)->isEnabled());

        QVERIFY(signInThroughThePanel(f));
        QTRY_VERIFY_WITH_TIMEOUT(d.button(ObjectNames::startStudyPlan)->isEnabled(), waitTimeoutMs);
        QSignalSpy completed(&f.session(), &StudySession::planCompleted);
        f.portal().clearRequests();
        d.button(ObjectNames::startStudyPlan)->click();
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 3 * waitTimeoutMs);
        QCOMPARE(lessonsServed(f.portal()), (QList<int>{2, 3}));
        QCOMPARE(d.column(2), (QStringList{"已学完", "已学完", "已学完"}));
    }

    // A damaged plan file is told at the start and in the dialog, and survives a refused
    // replacement byte for byte; once the user agrees, the new plan takes its place.
    void damagedFileIsToldAndReplacedOnlyWhenAgreed()
    {
        PortalFixture f(PortalFixture::quickOptions());
        const QString path = f.session().planFilePath();
        const QByteArray damaged("{\"lessons\": [{\"address\": \"javascript:alert(1)\"");
        QVERIFY(testfiles::write(path, damaged));
        f.restartWindow(f.settings());
        QVERIFY2(
            f.window().statusBar()->currentMessage().contains(QStringLiteral("学习计划文件已损坏")),
            qPrintable(f.window().statusBar()->currentMessage()));

        const PlanDialog d(f);
        auto* damage = d.control<QLabel>(ObjectNames::studyPlanDamage);
        QVERIFY(damage->isVisible());
        QVERIFY2(damage->text().contains(path), qPrintable(damage->text()));
        QVERIFY(loadLesson(f.studyView(), QUrl(courseAddress(f, 1))));
        {
            const MessageBoxAnswer no(QMessageBox::No);
            d.button(ObjectNames::addShownLesson)->click();
            QVERIFY(no.text.contains(QStringLiteral("已损坏")));
        }
        QCOMPARE(testfiles::contentOf(path), damaged);
        QCOMPARE(d.table()->rowCount(), 0);

        {
            const MessageBoxAnswer yes(QMessageBox::Yes);
            d.button(ObjectNames::addShownLesson)->click();
        }
        QVERIFY(!damage->isVisible());
        QCOMPARE(d.column(1), QStringList{courseAddress(f, 1)});
        QCOMPARE(describe(StudyPlan(AccountFolders().stateFolder()).lessons()),
                 describe(f.session().planLessons()));
    }
};

OMBRIX_TEST_MAIN(TestStudyPlan)
#include "tst_studyplan.moc"

#include "app/studyrecorddialog.h"
#include "browser/browserview.h"
#include "portalfixture.h"
#include "settings/accountfolders.h"
#include "study/continuousstudy.h"
#include "study/studyrecord.h"
#include "study/studyrecordsummary.h"
#include "testenvironment.h"
#include "testfiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

using namespace fixture;

namespace
{

using Kind = StudyRecord::Kind;

// The tests that load a real lesson compare this with the recorded title, so it must match what
// the portal's lesson page shows. Elsewhere it is only sample text.
const QString lessonTitle = QStringLiteral("培训学习平台 - 课程学习");

StudyRecord::Entry entryAt(const QDateTime& time, Kind kind, const QString& lesson,
                           const QString& chapter = QString(), const QString& address = QString())
{
    return {time, kind, {lesson, chapter, address}};
}

// Built in local time because the summary groups by local day: an expected date such as 2024-05-05
// then holds in whatever time zone the tests run. The time is read as hours, minutes and seconds,
// like "09:00:05".
QDateTime localTime(int day, const char* time)
{
    return QDateTime(QDate(2024, 5, day), QTime::fromString(QLatin1String(time)));
}

// Turns entries into text so that a failed comparison prints readable lines. The time is reduced
// to whole seconds since the epoch, so two entries match when they name the same moment, however
// their offset is held.
QStringList describe(const QList<StudyRecord::Entry>& entries)
{
    QStringList lines;
    // The three titles go into one arg() call, which fills their places in a single pass; a title
    // that itself contains something like %1 is therefore left as it is.
    for (const StudyRecord::Entry& e : entries)
        lines << QStringLiteral("%1 %2 %3|%4|%5")
                     .arg(e.time.toSecsSinceEpoch())
                     .arg(QMetaEnum::fromType<Kind>().valueToKey(int(e.kind)))
                     .arg(e.titles.lesson, e.titles.chapter, e.titles.address);
    return lines;
}

// Joins the cells of each row in column order: day, lesson, chapter clicks, prompt answers, first
// time, last time.
QStringList summaryLines(const QList<StudyRecord::Entry>& entries)
{
    QStringList lines;
    for (const StudyRecordSummary::Row& row : StudyRecordSummary::rows(entries))
        lines << StudyRecordSummary::cells(row).join(u'|');
    return lines;
}

} // namespace

// The study record: its files, its summary by day and lesson, its CSV, and what fills it.
class TestStudyRecord : public QObject
{
    Q_OBJECT

private slots:
    // Entries come back as written, one JSON object a line, with the time's offset; the folder it
    // makes is private, and so is the file.
    void appendsAndReadsBack()
    {
        const QTemporaryDir base;
        // Neither level of this path exists yet, so the first append has to create both.
        const QString folder = base.filePath("state/ombrix");
        StudyRecord record(folder);
        QSignalSpy appended(&record, &StudyRecord::appended);
        // The second title holds quotes and a line break, which must be escaped to stay on one
        // line of the file. The last two entries share the same second, so their order can only
        // come from the order of writing.
        const QList<StudyRecord::Entry> written{
            entryAt(localTime(1, "09:00:05"), Kind::Chapter, lessonTitle, "第1章",
                    "http://127.0.0.1/lesson/?count=4"),
            entryAt(localTime(1, "09:00:10"), Kind::Prompt, "他说\"继续\",\n然后", "", ""),
            entryAt(localTime(1, "09:05:00"), Kind::PlanLessonFinished, lessonTitle, "",
                    "http://127.0.0.1/lesson/?count=4"),
            entryAt(localTime(1, "09:05:00"), Kind::PlanLessonOpened, lessonTitle, "",
                    "http://127.0.0.1/lesson/?count=3")};
        for (const StudyRecord::Entry& entry : written)
            QVERIFY(record.append(entry));
        QCOMPARE(appended.count(), 4);
        QCOMPARE(describe(record.entries()), describe(written));

        QFile file(record.filePath(0));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Four entries, each ended by a line break, split into five parts, the last one empty. A
        // raw line break from the second title would make it six.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(QJsonDocument::fromJson(lines.at(3)).object().value("kind").toString(),
                 QStringLiteral("plan-lesson-opened"));
        QCOMPARE(lines.last(), QByteArray());
        const QJsonObject first = QJsonDocument::fromJson(lines.first()).object();
        // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about
        // the order in the file.
        QCOMPARE(first.keys(), (QStringList{"address", "chapter", "kind", "lesson", "time"}));
        QCOMPARE(first.value("kind").toString(), QStringLiteral("chapter"));
        QCOMPARE(first.value("chapter").toString(), QStringLiteral("第1章"));
        QVERIFY(QRegularExpression(R"(^2024-05-01T09:00:05[+-]\d\d:\d\d$)")
                    .match(first.value("time").toString())
                    .hasMatch());
        QCOMPARE(testfiles::permissionsOf(folder), testfiles::privateFolder);
        QCOMPARE(testfiles::permissionsOf(record.filePath(0)), testfiles::privateFile);
    }

    // Past its limit the file is moved aside; ten files are kept in all, the oldest deleted, and
    // reading gives the kept entries oldest first. Clearing deletes every kept file.
    void rotatesKeepingTenFiles()
    {
        const QTemporaryDir folder;
        // The seconds and the zero-padded chapter number keep the same width for n from 1 to 30,
        // so every entry takes the same number of bytes. The size arithmetic below depends on
        // that.
        const auto entry = [](int n) {
            return entryAt(localTime(2, "10:00:00").addSecs(n), Kind::Chapter, lessonTitle,
                           QStringLiteral("第%1章").arg(n, 2, 10, QLatin1Char('0')));
        };
        qint64 lineSize = 0;
        {
            // Writes one entry to a separate folder to measure a line, so the limit follows the
            // real format instead of a guessed number. The probe's folder does not match the
            // "record*" file filter used later.
            StudyRecord probe(folder.filePath("probe"));
            QVERIFY(probe.append(entry(1)));
            lineSize = QFileInfo(probe.filePath(0)).size();
        }
        // Two entries fit in a file, a third does not.
        StudyRecord record(folder.path(), 2 * lineSize + lineSize / 2);
        // At two entries a file, 30 entries fill 15 files. Ten are kept, so the five oldest, with
        // entries 1 to 10, are deleted and 11 to 30 remain.
        for (int n = 1; n <= 30; ++n)
            QVERIFY(record.append(entry(n)));

        const QStringList kept = QDir(folder.path()).entryList({"record*"}, QDir::Files);
        QCOMPARE(kept.size(), StudyRecord::keptFiles);
        // Age 0 is the file being written, and higher ages are older ones. Even the newest is full
        // here, because 30 is a multiple of two.
        for (int age = 0; age < StudyRecord::keptFiles; ++age) {
            QVERIFY2(kept.contains(QFileInfo(record.filePath(age)).fileName()),
                     qPrintable(kept.join(' ')));
            QCOMPARE(QFileInfo(record.filePath(age)).size(), 2 * lineSize);
            QCOMPARE(testfiles::permissionsOf(record.filePath(age)), testfiles::privateFile);
        }
        QStringList expected;
        for (int n = 11; n <= 30; ++n)
            expected << describe({entry(n)});
        QCOMPARE(describe(record.entries()), expected);

        QVERIFY(record.clear().isEmpty());
        QCOMPARE(QDir(folder.path()).entryList({"record*"}, QDir::Files), QStringList());
        QVERIFY(record.entries().isEmpty());
    }

    // The page names what is recorded: a title or address of megabytes is cut, so a click writes
    // a short line and the file limit holds.
    void pageTextIsCut()
    {
        const QTemporaryDir folder;
        constexpr qint64 fileLimit = 16 * 1024;
        StudyRecord record(folder.path(), fileLimit);
        // Four million characters of three bytes each in UTF-8, so a single uncut title would be
        // about 12 MiB against a limit of 16 KiB.
        const QString huge(4 * 1024 * 1024, QChar(u'课'));
        for (int n = 0; n < 20; ++n) {
            QVERIFY(record.append(entryAt(localTime(3, "11:00:00").addSecs(n), Kind::Chapter, huge,
                                          huge, "http://127.0.0.1/?q=" + huge)));
        }
        // QFileInfo gives size 0 for a file that does not exist, so ages not reached by the 20
        // entries pass as well.
        for (int age = 0; age < StudyRecord::keptFiles; ++age)
            QVERIFY(QFileInfo(record.filePath(age)).size() <= fileLimit);
        const StudyRecord::Entry last = record.entries().last();
        // The lesson is compared by content, which shows that the beginning is what is kept; for
        // the other two fields the length is enough.
        QCOMPARE(last.titles.lesson, huge.left(StudyRecord::longestText));
        QCOMPARE(last.titles.chapter.size(), StudyRecord::longestText);
        QCOMPARE(last.titles.address.size(), StudyRecord::longestText);
    }

    // Lines that do not read as an entry are skipped, and a line left unfinished spoils only
    // itself.
    void damagedLinesAreSkipped()
    {
        const QTemporaryDir folder;
        StudyRecord record(folder.path());
        const auto good = [](const char* time) {
            return entryAt(localTime(3, time), Kind::Prompt, lessonTitle, "第2章");
        };
        QVERIFY(record.append(good("08:00:00")));
        {
            // The inner scope closes the file, so these bytes are on disk before the record
            // appends again.
            QFile file(record.filePath(0));
            QVERIFY(file.open(QIODevice::Append));
            // In turn: no JSON at all, an empty line, JSON that is not an object, a time that
            // cannot be parsed, an unknown kind, and a line cut off in the middle with no line
            // break after it.
            file.write("not json\n"
                       "\n"
                       "[\"chapter\"]\n"
                       "{\"time\":\"yesterday\",\"kind\":\"chapter\"}\n"
                       "{\"time\":\"2024-05-03T08:00:01+08:00\",\"kind\":\"video\"}\n"
                       "{\"time\":\"2024-05-03T08:00:02+08:00\",\"ki");
        }
        // The file now ends inside an unfinished line. This entry has to begin on a new line;
        // joined to the fragment, it would be unreadable too and be lost with it.
        QVERIFY(record.append(good("08:00:03")));
        QCOMPARE(describe(record.entries()), describe({good("08:00:00"), good("08:00:03")}));
    }

    // A record that cannot be written says so once, not at every click.
    void failedAppendIsReportedOnce()
    {
        const QTemporaryDir base;
        // A plain file stands where the record's folder should be, so the folder cannot be created
        // and every append fails, whatever rights the user has.
        QFile blocker(base.filePath("state"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StudyRecord record(blocker.fileName());
        QSignalSpy failed(&record, &StudyRecord::appendingFailed);
        const StudyRecord::Entry entry = entryAt(localTime(4, "12:00:00"), Kind::Chapter, "课");
        QVERIFY(!record.append(entry));
        QVERIFY(!record.append(entry));
        // Both appends returned false, but only the first of them sent the signal.
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
    }

    // Rows by local day and lesson, in order of day and first time; a lesson without a title is
    // known by its address. The study plan's openings and endings are no clicks and count nowhere.
    void summaryByDayAndLesson()
    {
        const QString math = QStringLiteral("线性代数");
        const QString law = QStringLiteral("安全生产法规");
        const QString untitled = QStringLiteral("http://portal.example/lesson/7");
        const QList<StudyRecord::Entry> entries{
            entryAt(localTime(5, "09:10:00"), Kind::Chapter, math, "第1章"),
            entryAt(localTime(5, "08:30:00"), Kind::Chapter, law, "第1章"),
            entryAt(localTime(5, "09:15:00"), Kind::Prompt, math, "第2章"),
            entryAt(localTime(6, "00:00:10"), Kind::Chapter, math, "第2章"),
            entryAt(localTime(5, "23:59:50"), Kind::Chapter, math, "第2章"),
            entryAt(localTime(5, "08:40:00"), Kind::Prompt, law, "第2章"),
            entryAt(localTime(5, "09:00:00"), Kind::Chapter, "", "", untitled),
            entryAt(localTime(5, "09:20:00"), Kind::Chapter, "", "第2章", untitled),
            entryAt(localTime(5, "07:00:00"), Kind::PlanLessonOpened, math),
            entryAt(localTime(5, "23:59:59"), Kind::PlanLessonFinished, math),
        };
        QCOMPARE(summaryLines(entries),
                 (QStringList{"2024-05-05|安全生产法规|1|1|08:30:00|08:40:00|0.0|0",
                              "2024-05-05|" + untitled + "|2|0|09:00:00|09:20:00|0.0|0",
                              "2024-05-05|线性代数|2|1|09:10:00|23:59:50|0.0|0",
                              "2024-05-06|线性代数|1|0|00:00:10|00:00:10|0.0|0"}));
        QVERIFY(summaryLines({}).isEmpty());
    }

    // The media's minutes and the chapters left once their media had ended come last in a row;
    // lines written before the program watched media read as none, and a line with them keeps
    // them.
    void mediaPlayedAtTheEndOfTheRow()
    {
        const QTemporaryDir folder;
        StudyRecord record(folder.path());
        QFile file(record.filePath(0));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"time":"2024-05-05T09:00:00+08:00","kind":"chapter","lesson":"线性代数",)"
                   R"("chapter":"第1章","address":""})"
                   "\n");
        file.close();
        QCOMPARE(record.entries().size(), 1);
        const QDateTime time = record.entries().first().time;
        QVERIFY(record.append(
            {time.addSecs(60), Kind::Chapter, {"线性代数", "第2章", ""}, {90, true}}));
        QVERIFY(record.append(
            {time.addSecs(90), Kind::Prompt, {"线性代数", "第3章", ""}, {30, false}}));
        QVERIFY(record.append(
            {time.addSecs(99), Kind::Chapter, {"线性代数", "第3章", ""}, {0.04, false}}));

        const QList<StudyRecord::Entry> entries = record.entries();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.first().media.seconds, 0.0);
        QVERIFY(!entries.first().media.ended);
        QCOMPARE(entries.at(1).media.seconds, 90.0);
        QVERIFY(entries.at(1).media.ended);
        const QStringList cells =
            StudyRecordSummary::cells(StudyRecordSummary::rows(entries).first());
        QCOMPARE(cells.mid(2, 2), (QStringList{"3", "1"}));
        QCOMPARE(cells.mid(6), (QStringList{"2.0", "1"}));
        QCOMPARE(StudyRecordSummary::columnTitles().size(), cells.size());
    }

    // The CSV opens in a spreadsheet with its Chinese intact, every cell quoted, and no title run
    // as a formula.
    void csvForSpreadsheets()
    {
        QList<StudyRecord::Entry> entries;
        const QStringList lessons{
            "=HYPERLINK(\"http://x\")", "+1", "-2", "@SUM(A1)", "说 \"好\", 再见", "第一行\n第二行",
            "线性代数 - 第3章"};
        for (int i = 0; i < lessons.size(); ++i)
            entries << entryAt(localTime(7, "10:00:00").addSecs(i), Kind::Chapter, lessons.at(i));
        const QByteArray csv = StudyRecordSummary::csv(StudyRecordSummary::rows(entries));
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QString expected = QStringLiteral(
            "\"日期\",\"课程\",\"进入下一章节次数\",\"回答提示次数\",\"开始时间\",\"最后时间\","
            "\"视频播放分钟数\",\"视频播放完后进入下一章节次数\"\r\n"
            "\"2024-05-07\",\"'=HYPERLINK(\"\"http://"
            "x\"\")\",\"1\",\"0\",\"10:00:00\",\"10:00:00\",\"0.0\",\"0\"\r\n"
            "\"2024-05-07\",\"'+1\",\"1\",\"0\",\"10:00:01\",\"10:00:01\",\"0.0\",\"0\"\r\n"
            "\"2024-05-07\",\"'-2\",\"1\",\"0\",\"10:00:02\",\"10:00:02\",\"0.0\",\"0\"\r\n"
            "\"2024-05-07\",\"'@SUM(A1)\",\"1\",\"0\",\"10:00:03\",\"10:00:03\",\"0.0\",\"0\"\r\n"
            "\"2024-05-07\",\"说 \"\"好\"\", "
            "再见\",\"1\",\"0\",\"10:00:04\",\"10:00:04\",\"0.0\",\"0\"\r\n"
            "\"2024-05-07\",\"第一行\n第二行\",\"1\",\"0\",\"10:00:05\",\"10:00:05\",\"0.0\","
            "\"0\"\r\n"
            "\"2024-05-07\",\"线性代数 - "
            "第3章\",\"1\",\"0\",\"10:00:06\",\"10:00:06\",\"0.0\",\"0\"\r\n");
        QCOMPARE(QString::fromUtf8(csv.mid(3)), expected);
    }

    // On the stand-in portal, each chapter advanced is recorded with the lesson's title, the
    // title of the chapter that was left and the lesson's address.
    void chainOfChaptersIsRecorded()
    {
        PortalFixture f;
        const QTemporaryDir folder;
        StudyRecord record(folder.path());
        ContinuousStudy study(f.studyPage(), PortalWords(), 200);
        connect(&study, &ContinuousStudy::advanced, &record, &StudyRecord::appendNow);
        const QUrl lesson = f.portal().mainUrl("/lesson/?count=4");
        QVERIFY(load(f.studyView(), lesson));

        study.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.requested("main", "/lesson/chapter", {{"n", "4"}}),
                                 waitTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(record.entries().size(), 3, waitTimeoutMs);
        const QList<StudyRecord::Entry> entries = record.entries();
        for (int i = 0; i < entries.size(); ++i) {
            const StudyRecord::Entry& entry = entries.at(i);
            QCOMPARE(entry.kind, Kind::Chapter);
            QCOMPARE(entry.titles.lesson, lessonTitle);
            QCOMPARE(entry.titles.chapter, QStringLiteral("培训学习平台 - 第%1章").arg(i + 1));
            QCOMPARE(entry.titles.address, lesson.toString());
            QVERIFY(qAbs(entry.time.secsTo(QDateTime::currentDateTime())) < 120);
        }

        const QStringList csvLines =
            QString::fromUtf8(StudyRecordSummary::csv(StudyRecordSummary::rows(entries)))
                .split(QStringLiteral("\r\n"));
        QCOMPARE(csvLines.size(), 3);
        QVERIFY2(csvLines.at(1).startsWith(
                     QStringLiteral("\"%1\",\"%2\",\"3\",\"0\",")
                         .arg(entries.first().time.toLocalTime().date().toString(Qt::ISODate),
                              lessonTitle)),
                 qPrintable(csvLines.at(1)));
    }

    // The window records its own study in the state folder, and its menu entry shows the record,
    // following the study while it is open.
    void windowShowsItsRecord()
    {
        PortalFixture f;
        f.quickenWatches();
        BrowserView* studyView = f.studyView();
        QVERIFY(loadLesson(studyView, f.portal().mainUrl("/lesson/?count=2")));
        f.session().startStudy();

        const StudyRecord record(AccountFolders().stateFolder());
        QCOMPARE(record.folder(), qEnvironmentVariable("XDG_STATE_HOME") + "/ombrix");
        QTRY_COMPARE_WITH_TIMEOUT(record.entries().size(), 1, waitTimeoutMs);

        auto* showRecord = f.window().findChild<QAction*>("studyRecord");
        QVERIFY(showRecord);
        QCOMPARE(showRecord->text(), QStringLiteral("学习记录…"));
        showRecord->trigger();
        auto* dialog = f.window().findChild<StudyRecordDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("学习记录"));
        QTableWidget* table = dialog->table();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), lessonTitle);
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("1"));

        // The same lesson again, two chapters more: the open dialog adds them to its row.
        QVERIFY(loadLesson(studyView, f.portal().mainUrl("/lesson/?count=3")));
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, 2)->text(), QStringLiteral("3"), waitTimeoutMs);
        QCOMPARE(record.entries().size(), 3);
    }
};

OMBRIX_TEST_MAIN(TestStudyRecord)
#include "tst_studyrecord.moc"

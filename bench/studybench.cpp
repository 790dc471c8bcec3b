// Prints what continuous study costs: the time and the window freeze of one lesson tick on lessons
// of growing size, and the processor time a minute of study takes beside the floor, a bare window
// of three browser views that clicks the next-chapter link with one in-page script every 5 s
// (ombrix-bench-bare --study), and the memory each holds. The program and the floor each run as a
// child process against the same in-process stand-in portal, in turn, twice each, studying a
// lesson of 200 KB chapters and waiting on a lesson that has no next chapter; each child's whole
// process tree is measured.
// With --next-control, the program finds the next-chapter link by that setting (an id, a CSS
// selector or text:…), as the words' nextChapterControl, in the lesson frame.
// Usage: ombrix-bench-study [--seconds N] [--next-control SETTING]
// (ombrix-bench-study --window HOME_URL LOGIN_URL LESSON_URL SETTING [--after-media] is the
// program's side: the window opens the lesson in its study view and studies it until its standard
// input closes.)

#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "benchcommandline.h"
#include "benchsupport.h"
#include "browser/browserpage.h"
#include "browser/browserprofile.h"
#include "browser/browserview.h"
#include "browser/pagescript.h"
#include "loopstallmeter.h"
#include "portal/lessonmedia.h"
#include "portal/lessontick.h"
#include "portalfixture.h"
#include "processtreecpu.h"
#include "processtreememory.h"
#include "settings/accountfolders.h"
#include "settings/portalsettings.h"
#include "settings/settingstable.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QWebEngineProfile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

using namespace fixture;

namespace
{

const QString nextChapterMarker = QStringLiteral("进入下一章节");
constexpr int tickRuns = 20;
constexpr int studyChapters = 1000; // more than any run can get through
constexpr int studyPadBytes = 200 * 1024;
constexpr int childStartBoundMs = 120000;
// The first seconds of a child, its lesson just loaded, are not what a minute of study costs.
constexpr int settleMs = 5000;

struct FrameSize {
    const char* label;
    int bytes;
};
// One chapter whose video plays for an hour.
const QString videoLessonPath = QStringLiteral("/lesson/media/?count=1&seconds=3600&tag=video");

constexpr FrameSize tickedFrames[] = {
    {"100 KB", 100 * 1024}, {"1 MB", 1024 * 1024}, {"10 MB", 10 * 1024 * 1024}};

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

qint64 median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    const qsizetype middle = times.size() / 2;
    return (times[middle - 1] + times[middle]) / 2;
}

QUrl lessonUrl(const demo::DemoPortal& portal, int chapters, int padBytes, int course)
{
    return portal.mainUrl(QStringLiteral("/lesson/?count=%1&pad=%2&course=%3")
                              .arg(chapters)
                              .arg(padBytes)
                              .arg(course));
}

struct TickFigures {
    qint64 medianNs;
    qint64 maxNs;
    qint64 longestStallNs;
    qint64 inPageSearchNs;
    qint64 emptyCallNs;
};

// The parts of a tick apart: its reading, serialising and searching the lesson frame, as the page
// times it; and a call that does nothing.
std::pair<qint64, qint64> measureTickParts(PortalFixture& f)
{
    QJsonArray marker;
    marker.append(nextChapterMarker);
    QList<qint64> searches;
    QList<qint64> calls;
    for (int run = 0; run < tickRuns; ++run) {
        const QVariant searchMs = QCoro::waitFor(
            PageScript::call(f.studyPage(), QStringLiteral(":/bench/timedsearch.js"), marker));
        searches << qint64(searchMs.toDouble() * 1e6);
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(PageScript::call(f.studyPage(), QStringLiteral(":/bench/nothing.js")));
        calls << clock.nsecsElapsed();
    }
    return {median(searches), median(calls)};
}

// A lesson of one chapter has nothing to press: every tick reads and searches it whole.
TickFigures measureTick(PortalFixture& f, int padBytes, const PortalWords& words)
{
    openLesson(f, 1, padBytes);
    QList<qint64> times;
    LoopStallMeter stalls;
    stalls.start();
    for (int run = 0; run < tickRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        const LessonTick::Answer answer = QCoro::waitFor(LessonTick::ask(f.studyPage(), words));
        if (answer.reading != LessonTick::Reading::Read)
            qFatal("the tick could not read the lesson");
        times << clock.nsecsElapsed();
    }
    stalls.stop();
    const auto [searchNs, callNs] = measureTickParts(f);
    return {median(times), *std::max_element(times.begin(), times.end()), stalls.longestGapNs(),
            searchNs, callNs};
}

void printTickTable(const QString& nextControl)
{
    PortalFixture f(demo::DemoPortal::Options(), PortalFixture::Profile::Persistent);
    PortalWords words;
    words.nextChapterControl = nextControl;
    std::printf("Lesson tick round trip on a lesson with nothing to press, %d runs per frame; "
                "longest event-loop stall during them (gap between 1 ms ticks);\nmedians of "
                "the tick's reading (serialising and searching the frame) as the page times it, "
                "and of a page call that does nothing\n",
                tickRuns);
    std::printf("%-14s %12s %12s %12s %12s %12s\n", "frame mark-up", "median ms", "max ms",
                "stall ms", "reading ms", "call ms");
    for (const FrameSize& frame : tickedFrames) {
        const TickFigures figures = measureTick(f, frame.bytes, words);
        std::printf("%-14s %12.1f %12.1f %12.1f %12.1f %12.1f\n", frame.label, ms(figures.medianNs),
                    ms(figures.maxNs), ms(figures.longestStallNs), ms(figures.inPageSearchNs),
                    ms(figures.emptyCallNs));
        std::fflush(stdout);
    }
}

// A chapter whose video plays for an hour, studied as the next chapter waits for its media: each
// tick is the media call (which finds the video playing) and the lesson tick holding the link back.
void printMediaTickTable()
{
    PortalFixture f(demo::DemoPortal::Options(), PortalFixture::Profile::Persistent);
    f.studyPage()->setMediaPlaysUnasked(true);
    if (!loadLesson(f.studyView(), f.portal().mainUrl(videoLessonPath), 120000))
        qFatal("the video lesson did not load");
    QList<qint64> media;
    QList<qint64> ticks;
    LoopStallMeter stalls;
    stalls.start();
    for (int run = 0; run < tickRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        const LessonMedia::Answer answer =
            QCoro::waitFor(LessonMedia::ask(f.studyPage(), PortalWords(), true));
        media << clock.nsecsElapsed();
        if (!answer.read || answer.media != 1)
            qFatal("the media call did not find the lesson's video");
        QCoro::waitFor(LessonTick::ask(f.studyPage(), PortalWords(), true));
        ticks << clock.nsecsElapsed();
    }
    stalls.stop();
    std::printf(
        "\nA tick on a playing video lesson as the next chapter waits for its media, %d runs: "
        "the media call, and the whole tick (the media call and the lesson tick)\n",
        tickRuns);
    std::printf("%-14s %12s %12s %12s %12s\n", "", "media ms", "tick ms", "tick max ms",
                "stall ms");
    std::printf("%-14s %12.1f %12.1f %12.1f %12.1f\n", "video", ms(median(media)),
                ms(median(ticks)), ms(*std::max_element(ticks.begin(), ticks.end())),
                ms(stalls.longestGapNs()));
    std::fflush(stdout);
}

struct Contender {
    const char* label;
    QString program;
    QStringList arguments;
};

// As the portal's records count them: the highest chapter asked for in the course, less the first.
int chaptersAdvanced(const demo::DemoPortal& portal, int course)
{
    int highest = 1;
    for (const demo::RecordedRequest& r : portal.requests()) {
        if (r.path == QLatin1String("/lesson/chapter") &&
            r.query.value(QStringLiteral("course")).toInt() == course)
            highest = std::max(highest, r.query.value(QStringLiteral("n")).toInt());
    }
    return highest - 1;
}

struct ChildFigures {
    double treePerMinute;
    double ownPerMinute; // the child's own process, without the engine's below it
    int chapters;        // advanced while it was measured
    double treePssMib;   // the whole tree's memory, the mean of the measure's readings
    double ownPssMib;    // the child's own process's
    QString placement;   // where the program's views lie, from its "views" line
};

// Memory rises with each chapter's load and falls with the collections after it, so one reading
// at a chance moment says little: the mean of a reading each second over the measure does.
struct MemoryMean {
    double treeKb = 0;
    double ownKb = 0;
    int readings = 0;

    void read(pid_t root)
    {
        const ProcessTreeMemory::Sample sample = ProcessTreeMemory::sample(root);
        treeKb += double(sample.pssKb);
        ownKb += double(sample.rootPssKb);
        ++readings;
    }
    double treeMib() const { return treeKb / readings / 1024; }
    double ownMib() const { return ownKb / readings / 1024; }
};

const QByteArray viewsLine = "views ";
const QString afterMediaSwitch = QStringLiteral("--after-media");

QString viewPlacementIn(const QByteArray& output)
{
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(viewsLine))
            return QString::fromLatin1(line.mid(viewsLine.size()).trimmed());
    }
    return {};
}

// Starts the child, waits until it studies, and gives the processor seconds a minute it spends
// over `seconds` after it has settled, the chapters of `course` it advanced meanwhile and the
// memory it held.
ChildFigures measureChild(const Contender& contender, int seconds, const demo::DemoPortal& portal,
                          int course)
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(contender.program, contender.arguments);
    QByteArray output;
    const bool studying = waitUntil(
        [&] {
            output += child.readAllStandardOutput();
            return output.contains("studying") || child.state() == QProcess::NotRunning;
        },
        childStartBoundMs);
    if (!studying || child.state() == QProcess::NotRunning)
        qFatal("%s did not start studying", contender.label);
    QTest::qWait(settleMs);
    const ProcessTreeCpu::Sample before = ProcessTreeCpu::sample(pid_t(child.processId()));
    const int chaptersBefore = chaptersAdvanced(portal, course);
    QElapsedTimer clock;
    clock.start();
    MemoryMean memory;
    for (int second = 0; second < seconds; ++second) {
        QTest::qWait(1000);
        memory.read(pid_t(child.processId()));
    }
    const ProcessTreeCpu::Sample after = ProcessTreeCpu::sample(pid_t(child.processId()));
    const int chapters = chaptersAdvanced(portal, course) - chaptersBefore;
    const double minutes = double(clock.nsecsElapsed()) / 60e9;
    child.closeWriteChannel();
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
    }
    return {(after.seconds - before.seconds) / minutes,
            (after.rootSeconds - before.rootSeconds) / minutes,
            chapters,
            memory.treeMib(),
            memory.ownMib(),
            viewPlacementIn(output)};
}

struct Phase {
    const char* label;
    int chapters; // 1: a lesson without a next chapter
};

// The program and the floor in turn, each on a lesson of its own, twice; the floor's views lie
// where the program's lay.
void printFloorTable(int seconds, const QString& nextControl)
{
    demo::DemoPortal portal{demo::DemoPortal::Options()};
    if (!portal.start())
        qFatal("the stand-in portal could not start");
    const QString home = portal.mainUrl(QStringLiteral("/")).toString();
    const QString login = portal.loginUrl(QStringLiteral("/gxlogin.html")).toString();
    std::printf("\nCPU seconds per minute of each whole process tree, %d s each, 200 KB chapters; "
                "the program, then the floor, twice;\nits memory (PSS, MiB), the mean of a "
                "reading each second\n",
                seconds);
    std::printf("(own: the program's or the floor's own process, without the engine's below it)\n");
    std::printf("%-10s %5s %7s %5s %8s %7s %5s %8s %6s | %6s %5s %6s %5s %6s\n", "", "round",
                "ombrix", "own", "chapters", "floor", "own", "chapters", "ratio", "PSS", "own",
                "floor", "own", "ratio");
    std::fflush(stdout);
    int course = 0;
    for (const Phase phase : {Phase{"studying", studyChapters}, Phase{"waiting", 1}}) {
        ChildFigures sum[2] = {};
        for (int round = 1; round <= 2; ++round) {
            ChildFigures figures[2] = {};
            for (int side = 0; side < 2; ++side) {
                const QUrl lesson = lessonUrl(portal, phase.chapters, studyPadBytes, ++course);
                const Contender contender =
                    side == 0 ? Contender{"ombrix",
                                          QCoreApplication::applicationFilePath(),
                                          {QStringLiteral("--window"), home, login,
                                           lesson.toString(), nextControl}}
                              : Contender{"the floor",
                                          QStringLiteral(OMBRIX_BARE_PROGRAM),
                                          {QStringLiteral("--study"), home, lesson.toString(),
                                           figures[0].placement}};
                figures[side] = measureChild(contender, seconds, portal, course);
                sum[side].treePerMinute += figures[side].treePerMinute;
                sum[side].treePssMib += figures[side].treePssMib;
            }
            const ChildFigures& program = figures[0];
            const ChildFigures& floor = figures[1];
            std::printf(
                "%-10s %5d %7.2f %5.2f %8d %7.2f %5.2f %8d %6.2f | %6.0f %5.0f %6.0f %5.0f %6.2f\n",
                phase.label, round, program.treePerMinute, program.ownPerMinute, program.chapters,
                floor.treePerMinute, floor.ownPerMinute, floor.chapters,
                program.treePerMinute / floor.treePerMinute, program.treePssMib, program.ownPssMib,
                floor.treePssMib, floor.ownPssMib, program.treePssMib / floor.treePssMib);
            std::fflush(stdout);
        }
        std::printf("%-10s %5s %7.2f %5s %8s %7.2f %5s %8s %6.2f | %6.0f %5s %6.0f %5s %6.2f\n",
                    phase.label, "both", sum[0].treePerMinute / 2, "", "", sum[1].treePerMinute / 2,
                    "", "", sum[0].treePerMinute / sum[1].treePerMinute, sum[0].treePssMib / 2, "",
                    sum[1].treePssMib / 2, "", sum[0].treePssMib / sum[1].treePssMib);
        std::fflush(stdout);
    }
}

// The program alone on the video lesson, the next chapter waiting for its media: what a minute of
// a playing video costs it (the floor has no such wait to compare with).
void printVideoRow(int seconds)
{
    demo::DemoPortal portal{demo::DemoPortal::Options()};
    if (!portal.start())
        qFatal("the stand-in portal could not start");
    const ChildFigures figures =
        measureChild({"ombrix",
                      QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--window"), portal.mainUrl(QStringLiteral("/")).toString(),
                       portal.loginUrl(QStringLiteral("/gxlogin.html")).toString(),
                       portal.mainUrl(videoLessonPath).toString(), QString(), afterMediaSwitch}},
                     seconds, portal, 0);
    std::printf("\nThe program on a playing video lesson as the next chapter waits for its media, "
                "%d s: CPU seconds per minute (tree, own), memory (PSS MiB, tree, own)\n",
                seconds);
    std::printf("%-10s %7.2f %5.2f | %6.0f %5.0f\n", "video", figures.treePerMinute,
                figures.ownPerMinute, figures.treePssMib, figures.ownPssMib);
    std::fflush(stdout);
}

// The program's side of the comparison: its own window and profile, in a home of its own, opens
// the lesson in its study view and studies it as the user's press of 连续学习 starts it.
int studyInWindow(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ombrix"));
    QStringList urls = app.arguments().mid(2);
    const bool afterMedia = urls.removeAll(afterMediaSwitch) > 0;
    if (urls.size() != 4)
        qFatal("usage: ombrix-bench-study --window HOME_URL LOGIN_URL LESSON_URL SETTING "
               "[--after-media]");
    quitWhenInputCloses();
    PortalSettings settings(QUrl(urls.at(0)), QUrl(urls.at(1)));
    settings.setValue(QStringLiteral("nextChapterControl"), urls.at(3));
    const AccountFolders folders;
    std::unique_ptr<QWebEngineProfile> profile(
        BrowserProfile::create(folders.browserProfileName(), folders.browserStoragePath(),
                               folders.browserCachePath(), nullptr));
    if (afterMedia)
        settings.setValue(SettingsTable::advanceWhen,
                          QString::fromLatin1(SettingsTable::advanceWhenMediaEnded));
    MainWindow window(profile.get(), settings, folders, CredentialsFile());
    window.show();
    if (!loadLesson(window.findChild<BrowserView*>(QLatin1String(ObjectNames::studyView)),
                    QUrl(urls.at(2)), childStartBoundMs))
        qFatal("the lesson did not load");
    window.findChild<QPushButton*>(QLatin1String(ObjectNames::studyButton))->click();
    // Bottom first, as the window stacks them.
    const QList<const QWidget*> views = {
        window.findChild<BrowserView*>(QLatin1String(ObjectNames::studyView)),
        window.findChild<BrowserView*>(QLatin1String(ObjectNames::homeView)),
        window.findChild<BrowserView*>(QLatin1String(ObjectNames::popupView))};
    std::printf("%s%s\n", viewsLine.constData(), qPrintable(viewPlacement(&window, views)));
    std::puts("studying");
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--window")
        return studyInWindow(argc, argv);
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ombrix"));
    BenchCommandLine commandLine(
        QStringLiteral("Measures lesson ticks and continuous study beside the floor."));
    commandLine.addNumber(QStringLiteral("seconds"),
                          QStringLiteral("How long each processor-time measure lasts"), 60);
    commandLine.addText(QStringLiteral("next-control"), QStringLiteral("SETTING"),
                        QStringLiteral("Finds the next-chapter link by this id, CSS selector or "
                                       "text:… in the lesson frame (default: by its text)."));
    if (const std::optional<int> exitCode = commandLine.parse(app.arguments()))
        return *exitCode;

    const QString nextControl = commandLine.text(QStringLiteral("next-control"));
    const QString foundBy = nextControl.isEmpty() ? QStringLiteral("by its link's text")
                                                  : QStringLiteral("by ") + nextControl;
    std::printf("ombrix-bench-study: Qt %s, %d cores; the next chapter found %s\n\n", qVersion(),
                QThread::idealThreadCount(), qPrintable(foundBy));
    printTickTable(nextControl);
    printMediaTickTable();
    printFloorTable(commandLine.number(QStringLiteral("seconds")), nextControl);
    printVideoRow(commandLine.number(QStringLiteral("seconds")));
    return 0;
}

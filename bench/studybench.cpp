// Prints what continuous study costs: the time and the window freeze of one page probe on
// lessons of growing size, and the processor time a minute of study takes.

#include "benchcommandline.h"
#include "benchsupport.h"
#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "browser/pagescript.h"
#include "loopstallmeter.h"
#include "portal/lessonprobe.h"
#include "portalfixture.h"
#include "processtreecpu.h"
#include "study/continuousstudy.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace fixture;

namespace
{

const QString nextChapterMarker = QStringLiteral("进入下一章节");
constexpr int probeRuns = 20;
constexpr int studyChapters = 1000; // more than any run can get through
constexpr int studyPadBytes = 200 * 1024;

struct FrameSize {
    const char* label;
    int bytes;
};
constexpr FrameSize probedFrames[] = {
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

struct ProbeFigures {
    qint64 medianNs;
    qint64 maxNs;
    qint64 longestStallNs;
    qint64 inPageSearchNs;
    qint64 emptyCallNs;
};

// The parts of a probe apart: the search as the page times it, and a call that does nothing.
std::pair<qint64, qint64> measureProbeParts(PortalFixture& f)
{
    BrowserPage* page = f.window().studyView()->browserPage();
    QJsonArray marker;
    marker.append(nextChapterMarker);
    QList<qint64> searches;
    QList<qint64> calls;
    for (int run = 0; run < probeRuns; ++run) {
        const QVariant searchMs = QCoro::waitFor(
            PageScript::call(page, QStringLiteral(":/bench/timedsearch.js"), marker));
        searches << qint64(searchMs.toDouble() * 1e6);
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(PageScript::call(page, QStringLiteral(":/bench/nothing.js")));
        calls << clock.nsecsElapsed();
    }
    return {median(searches), median(calls)};
}

ProbeFigures measureProbe(PortalFixture& f, int padBytes)
{
    openLesson(f, 2, padBytes);
    LessonProbe* probe = f.session().lessonProbe();
    QList<qint64> times;
    LoopStallMeter stalls;
    stalls.start();
    for (int run = 0; run < probeRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        if (!QCoro::waitFor(probe->contains(nextChapterMarker)))
            qFatal("the probe missed the next-chapter link");
        times << clock.nsecsElapsed();
    }
    stalls.stop();
    const auto [searchNs, callNs] = measureProbeParts(f);
    return {median(times), *std::max_element(times.begin(), times.end()), stalls.longestGapNs(),
            searchNs, callNs};
}

struct CpuFigures {
    double secondsPerMinute;
    int processes;
};

// What every process of the program spends while the window goes on for `seconds`.
CpuFigures cpuWhileRunning(int seconds)
{
    const ProcessTreeCpu::Sample before = ProcessTreeCpu::sample(getpid());
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(seconds * 1000);
    const ProcessTreeCpu::Sample after = ProcessTreeCpu::sample(getpid());
    const double minutes = double(clock.nsecsElapsed()) / 60e9;
    return {(after.seconds - before.seconds) / minutes, after.processes};
}

struct StudyFigures {
    CpuFigures idle;
    CpuFigures studying;
    int chapters;
};

// Measures the open lesson before and after the window's own study starts, 5 s watches and all,
// so the study's share stands apart from what the open pages cost by themselves.
StudyFigures measureStudy(PortalFixture& f, int seconds)
{
    openLesson(f, studyChapters, studyPadBytes);
    const CpuFigures idle = cpuWhileRunning(seconds);
    ContinuousStudy* study = f.session().study();
    QSignalSpy advanced(study, &ContinuousStudy::chapterAdvanced);
    study->start();
    const CpuFigures studying = cpuWhileRunning(seconds);
    return {idle, studying, int(advanced.count())};
}

void printProbeTable(PortalFixture& f)
{
    std::printf("Lesson probe round trip, %d runs per frame; longest event-loop stall during "
                "them (gap between 1 ms ticks);\nmedians of the search alone as the page times it, "
                "and of a page call that does nothing\n",
                probeRuns);
    std::printf("%-14s %12s %12s %12s %12s %12s\n", "frame mark-up", "median ms", "max ms",
                "stall ms", "search ms", "call ms");
    for (const FrameSize& frame : probedFrames) {
        const ProbeFigures figures = measureProbe(f, frame.bytes);
        std::printf("%-14s %12.1f %12.1f %12.1f %12.1f %12.1f\n", frame.label, ms(figures.medianNs),
                    ms(figures.maxNs), ms(figures.longestStallNs), ms(figures.inPageSearchNs),
                    ms(figures.emptyCallNs));
        std::fflush(stdout);
    }
}

void printStudyTable(PortalFixture& f, int seconds)
{
    std::printf("\nCPU seconds per minute of all processes, %d s each, 200 KB lesson frame\n",
                seconds);
    std::printf("%-32s %12s %12s\n", "", "CPU s/min", "processes");
    std::fflush(stdout);
    const StudyFigures figures = measureStudy(f, seconds);
    std::printf("%-32s %12.2f %12d\n", "lesson open, study not started",
                figures.idle.secondsPerMinute, figures.idle.processes);
    std::printf("%-32s %12.2f %12d\n", "continuous study (5 s watches)",
                figures.studying.secondsPerMinute, figures.studying.processes);
    std::printf("chapters advanced during study: %d\n", figures.chapters);
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ombrix"));
    BenchCommandLine commandLine(QStringLiteral("Measures page probes and continuous study."));
    commandLine.addNumber(QStringLiteral("seconds"),
                          QStringLiteral("How long each processor-time measure lasts"), 60);
    if (const std::optional<int> exitCode = commandLine.parse(app.arguments()))
        return *exitCode;

    PortalFixture f(demo::DemoPortal::Options(), PortalFixture::Profile::Persistent);
    std::printf("ombrix-bench-study: Qt %s, %d cores\n\n", qVersion(), QThread::idealThreadCount());
    printProbeTable(f);
    printStudyTable(f, commandLine.number(QStringLiteral("seconds")));
    return 0;
}

// Prints what hours of unattended study cost: how many chapters a minute the watches reach, the
// processor time each chapter takes, and whether the memory of all the program's processes grows
// over hundreds of chapters of a lesson with long chapters.

#include "benchcommandline.h"
#include "benchsupport.h"
#include "portalfixture.h"
#include "processtreecpu.h"
#include "processtreememory.h"
#include "study/continuousstudy.h"
#include "testenvironment.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace
{

constexpr int lessonChapters = 1000; // the most the stand-in portal serves
constexpr int chapterPadBytes = 200000;
// The first chapters fill the engine's caches and pools; growth counts from after them.
constexpr int warmChapters = 20;

struct Settings {
    int intervalMs;
    int chapters;
    int limitMinutes;
};

struct Sample {
    QString label;
    int chapters;
    qint64 elapsedNs;
    ProcessTreeCpu::Sample cpu;
    ProcessTreeMemory::Sample memory;
};

struct Target {
    QString label;
    int chapters;
};

Sample takeSample(const QString& label, int chapters, const QElapsedTimer& clock)
{
    return Sample{label, chapters, clock.nsecsElapsed(), ProcessTreeCpu::sample(getpid()),
                  ProcessTreeMemory::sample(getpid())};
}

// A tick still waiting on its page would come back to a study that is gone. One probe and one
// click answer within milliseconds, so a few intervals after the last tick none is left.
void stopStudy(ContinuousStudy& study, int intervalMs)
{
    study.nextChapterTimer()->stop();
    study.promptTimer()->stop();
    QTest::qWait(3 * intervalMs + 1000);
}

// Samples right after the lesson has loaded, then at each target number of chapters, and stops
// early with a last sample when the time limit comes first.
QList<Sample> runStudy(PortalFixture& f, const Settings& settings)
{
    openLesson(f, lessonChapters, chapterPadBytes);
    QElapsedTimer clock;
    clock.start();
    QList<Sample> samples{takeSample(QStringLiteral("cold, lesson loaded"), 0, clock)};

    int chapters = 0;
    ContinuousStudy study(f.window().lessonProbe(), f.window().lessonActions(),
                          settings.intervalMs);
    // The stand-in portal runs in this process; its log of requests is the benchmark's own and
    // must not count as the program's growth.
    QObject::connect(&study, &ContinuousStudy::chapterAdvanced, &study, [&chapters, &f] {
        ++chapters;
        f.portal().clearRequests();
    });
    study.start();

    const QDeadlineTimer deadline(qint64(settings.limitMinutes) * 60000);
    const QList<Target> targets{{QStringLiteral("warm start"), warmChapters},
                                {QStringLiteral("middle"), warmChapters + settings.chapters / 2},
                                {QStringLiteral("end"), warmChapters + settings.chapters}};
    for (const Target& target : targets) {
        const bool reached = waitUntil([&] { return chapters >= target.chapters; },
                                       int(std::max<qint64>(0, deadline.remainingTime())));
        samples << takeSample(reached ? target.label : QStringLiteral("time limit"), chapters,
                              clock);
        if (!reached)
            break;
    }
    stopStudy(study, settings.intervalMs);
    return samples;
}

double mib(qint64 kb)
{
    return double(kb) / 1024.0;
}

double growthPercent(qint64 from, qint64 to)
{
    return from > 0 ? 100.0 * double(to - from) / double(from) : 0.0;
}

void printSamples(const QList<Sample>& samples)
{
    std::printf("%-22s %9s %9s %10s %10s %10s\n", "", "chapters", "time s", "PSS MiB", "RSS MiB",
                "processes");
    for (const Sample& s : samples) {
        std::printf("%-22s %9d %9.1f %10.1f %10.1f %10d\n", qPrintable(s.label), s.chapters,
                    double(s.elapsedNs) / 1e9, mib(s.memory.pssKb), mib(s.memory.rssKb),
                    s.memory.processes);
    }
    for (const Sample& s : samples) {
        if (s.memory.rssForPss > 0)
            std::printf("(%s: RSS stands in for the PSS of %d processes)\n", qPrintable(s.label),
                        s.memory.rssForPss);
    }
}

void printSpan(const Sample& from, const Sample& to)
{
    const int chapters = to.chapters - from.chapters;
    const double minutes = double(to.elapsedNs - from.elapsedNs) / 60e9;
    const double cpuSeconds = to.cpu.seconds - from.cpu.seconds;
    const QString span = from.label + QStringLiteral(" -> ") + to.label;
    if (chapters > 0)
        std::printf("%-28s %9d %14.1f %14.3f\n", qPrintable(span), chapters,
                    double(chapters) / minutes, cpuSeconds / chapters);
    else
        std::printf("%-28s %9d %14s %14s\n", qPrintable(span), chapters, "-", "-");
}

// Rates and growth count from the warm start when the run got that far.
void printFigures(const QList<Sample>& samples)
{
    const qsizetype base = samples.size() > 2 ? 1 : 0;
    std::printf("\n%-28s %9s %14s %14s\n", "", "chapters", "chapters/min", "CPU s/chapter");
    for (qsizetype i = base; i + 1 < samples.size(); ++i)
        printSpan(samples[i], samples[i + 1]);
    if (samples.size() - base > 2)
        printSpan(samples[base], samples.last());

    const Sample& from = samples[base];
    const Sample& to = samples.last();
    std::printf("\nmemory growth %s -> %s: PSS %+.1f %%, RSS %+.1f %%\n", qPrintable(from.label),
                qPrintable(to.label), growthPercent(from.memory.pssKb, to.memory.pssKb),
                growthPercent(from.memory.rssKb, to.memory.rssKb));
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ombrix"));
    BenchCommandLine commandLine(
        QStringLiteral("Measures chapters per minute, processor time per chapter and memory "
                       "growth over a long continuous study."));
    commandLine.addNumber(QStringLiteral("interval-ms"),
                          QStringLiteral("Interval of the study's watches in milliseconds"), 300);
    commandLine.addNumber(QStringLiteral("chapters"),
                          QStringLiteral("Chapter advances measured after the warm-up"), 500,
                          lessonChapters - warmChapters - 1);
    commandLine.addNumber(QStringLiteral("limit-minutes"),
                          QStringLiteral("Time limit of the study in minutes"), 30);
    if (const std::optional<int> exitCode = commandLine.parse(app.arguments()))
        return *exitCode;
    const Settings settings{commandLine.number(QStringLiteral("interval-ms")),
                            commandLine.number(QStringLiteral("chapters")),
                            commandLine.number(QStringLiteral("limit-minutes"))};

    PortalFixture f(demo::DemoPortal::Options(), PortalFixture::Profile::Persistent);
    std::printf("ombrix-bench-longrun: Qt %s, %d cores\n", qVersion(), QThread::idealThreadCount());
    std::printf("lesson of %d chapters of %d bytes of padding in view 2, watches every %d ms, "
                "%d chapters of warm-up, then %d\n\n",
                lessonChapters, chapterPadBytes, settings.intervalMs, warmChapters,
                settings.chapters);
    std::fflush(stdout);
    const QList<Sample> samples = runStudy(f, settings);
    printSamples(samples);
    printFigures(samples);
    return 0;
}

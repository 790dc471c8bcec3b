// Prints what hours of unattended study cost: how many chapters a minute the watches reach, the
// processor time each chapter takes, and whether the memory of all the program's processes grows
// over hundreds of chapters of a lesson with long chapters; then the same for a lesson during
// which the portal signs the user out every so many chapters and the program signs in again, and
// for one during which the portal is unreachable every so many chapters for a while.

#include "app/awaynotices.h"
#include "benchcommandline.h"
#include "benchsupport.h"
#include "portalfixture.h"
#include "processtreecpu.h"
#include "processtreememory.h"
#include "session/studysession.h"
#include "settings/portalsettings.h"
#include "settings/settingstable.h"
#include "testenvironment.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace fixture;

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
    int signOutEvery;
    int outageEvery;
    int outageSeconds;
};

// One lesson studied from its first chapter; each run has its own, so that the portal does not
// resume it where an earlier run left it.
struct Run {
    QString title;
    int course;
    int signOutEvery; // chapters; 0: the portal never signs the user out
    int outageEvery;  // chapters; 0: the portal never goes away
};

struct RunFigures {
    double chaptersPerMinute = 0;
    double cpuSecondsPerChapter = 0;
    double pssGrowthPercent = 0;
    double rssGrowthPercent = 0;
    int signOuts = 0;
    int signedInAgain = 0;
    int outages = 0;
    int outagesToldOver = 0;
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

// A tick still waiting on its page would come back to a window that is gone. A tick answers within
// milliseconds, so a few intervals after the last tick none is left.
void stopStudy(StudySession* session, int intervalMs)
{
    if (session->state() == StudySession::State::Running)
        session->togglePause();
    QTest::qWait(3 * intervalMs + 1000);
}

// Samples right after the lesson has loaded, then at each target number of chapters advanced (as
// the portal counts them: a click that met the login page advanced nothing), and stops early
// with a last sample when the time limit comes first. The window's own study runs, with its
// record and its sign-out watch.
QList<Sample> runStudy(PortalFixture& f, const Settings& settings, const Run& run,
                       RunFigures& figures)
{
    const QString lesson = openLesson(f, lessonChapters, chapterPadBytes, run.course).query();
    const auto chaptersAdvanced = [&f, &lesson] { return f.portal().lastChapter(lesson) - 1; };
    QElapsedTimer clock;
    clock.start();
    QList<Sample> samples{takeSample(QStringLiteral("cold, lesson loaded"), 0, clock)};

    PortalSettings quick = f.session().settings();
    quick.setWatchIntervalMs(settings.intervalMs);
    f.session().applySettings(quick);
    StudySession* session = &f.session();
    // The stand-in portal runs in this process; its log of requests is the benchmark's own and
    // must not count as the program's growth.
    QList<QMetaObject::Connection> connections;
    connections << QObject::connect(session, &StudySession::chapterAdvanced, session, [&] {
        f.portal().clearRequests();
        if (run.signOutEvery > 0 &&
            chaptersAdvanced() >= (figures.signOuts + 1) * run.signOutEvery) {
            ++figures.signOuts;
            f.portal().signOutEveryone();
        }
        if (run.outageEvery > 0 && chaptersAdvanced() >= (figures.outages + 1) * run.outageEvery) {
            ++figures.outages;
            f.portal().startOutage(std::chrono::seconds(settings.outageSeconds));
        }
    });
    connections << QObject::connect(session, &StudySession::portalReachable, session,
                                    [&figures] { ++figures.outagesToldOver; });
    // Only the person pauses the study: the benchmark fails when anything else does.
    connections << QObject::connect(session, &StudySession::stateChanged, session,
                                    [](StudySession::State state) {
                                        if (state == StudySession::State::Paused)
                                            qFatal("the study paused by itself");
                                    });
    connections << QObject::connect(session, &StudySession::signedInAgain, session,
                                    [&figures] { ++figures.signedInAgain; });
    connections << QObject::connect(session, &StudySession::signInGivenBack, session,
                                    [](const SignInGivenBack& why) {
                                        qFatal("the program gave up signing in again: %s",
                                               qPrintable(AwayNotices::signInGivenBackNotice(why)));
                                    });
    session->startStudy();

    const QDeadlineTimer deadline(qint64(settings.limitMinutes) * 60000);
    const QList<Target> targets{{QStringLiteral("warm start"), warmChapters},
                                {QStringLiteral("middle"), warmChapters + settings.chapters / 2},
                                {QStringLiteral("end"), warmChapters + settings.chapters}};
    for (const Target& target : targets) {
        const bool reached = waitUntil([&] { return chaptersAdvanced() >= target.chapters; },
                                       int(std::max<qint64>(0, deadline.remainingTime())));
        samples << takeSample(reached ? target.label : QStringLiteral("time limit"),
                              chaptersAdvanced(), clock);
        if (!reached)
            break;
    }
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        QObject::disconnect(connection);
    stopStudy(session, settings.intervalMs);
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
void printFigures(const QList<Sample>& samples, RunFigures& figures)
{
    const qsizetype base = samples.size() > 2 ? 1 : 0;
    std::printf("\n%-28s %9s %14s %14s\n", "", "chapters", "chapters/min", "CPU s/chapter");
    for (qsizetype i = base; i + 1 < samples.size(); ++i)
        printSpan(samples[i], samples[i + 1]);
    if (samples.size() - base > 2)
        printSpan(samples[base], samples.last());

    const Sample& from = samples[base];
    const Sample& to = samples.last();
    const int chapters = to.chapters - from.chapters;
    if (chapters > 0) {
        figures.chaptersPerMinute =
            double(chapters) / (double(to.elapsedNs - from.elapsedNs) / 60e9);
        figures.cpuSecondsPerChapter = (to.cpu.seconds - from.cpu.seconds) / chapters;
    }
    figures.pssGrowthPercent = growthPercent(from.memory.pssKb, to.memory.pssKb);
    figures.rssGrowthPercent = growthPercent(from.memory.rssKb, to.memory.rssKb);
    std::printf("\nmemory growth %s -> %s: PSS %+.1f %%, RSS %+.1f %%\n", qPrintable(from.label),
                qPrintable(to.label), figures.pssGrowthPercent, figures.rssGrowthPercent);
}

void printComparison(const QList<Run>& runs, const QList<RunFigures>& figures)
{
    std::printf("\n%-34s %12s %13s %9s %9s %9s %9s %9s %9s\n", "warm start -> end", "chapters/min",
                "CPU s/chapter", "PSS %", "RSS %", "sign-outs", "sign-ins", "outages", "back");
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const RunFigures& f = figures[i];
        std::printf("%-34s %12.1f %13.3f %+9.1f %+9.1f %9d %9d %9d %9d\n",
                    qPrintable(runs[i].title), f.chaptersPerMinute, f.cpuSecondsPerChapter,
                    f.pssGrowthPercent, f.rssGrowthPercent, f.signOuts, f.signedInAgain, f.outages,
                    f.outagesToldOver);
    }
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
                          QStringLiteral("Time limit of each study in minutes"), 30);
    commandLine.addNumber(QStringLiteral("sign-out-every"),
                          QStringLiteral("Chapters between the portal's sign-outs in the second "
                                         "study"),
                          100);
    commandLine.addNumber(
        QStringLiteral("outage-every"),
        QStringLiteral("Chapters between the portal's outages in the third study"), 100);
    commandLine.addNumber(QStringLiteral("outage-seconds"),
                          QStringLiteral("How long each outage leaves every request unanswered"),
                          40);
    if (const std::optional<int> exitCode = commandLine.parse(app.arguments()))
        return *exitCode;
    const Settings settings{commandLine.number(QStringLiteral("interval-ms")),
                            commandLine.number(QStringLiteral("chapters")),
                            commandLine.number(QStringLiteral("limit-minutes")),
                            commandLine.number(QStringLiteral("sign-out-every")),
                            commandLine.number(QStringLiteral("outage-every")),
                            commandLine.number(QStringLiteral("outage-seconds"))};

    demo::DemoPortal::Options options;
    options.lessonsNeedSignIn = true;
    PortalFixture f(options, PortalFixture::Profile::Persistent);
    // Signing in again after every sign-out is what is measured, not the limit that guards
    // portals against it.
    PortalSettings portalSettings = f.settings();
    portalSettings.setValue(SettingsTable::signInAgainLimit,
                            SettingsTable::key(SettingsTable::signInAgainLimit).most);
    f.restartWindow(portalSettings);
    if (!signInThroughThePanel(f))
        qFatal("the stand-in portal did not greet the user");

    std::printf("ombrix-bench-longrun: Qt %s, %d cores\n", qVersion(), QThread::idealThreadCount());
    std::printf("lessons of %d chapters of %d bytes of padding in view 2, watches every %d ms, "
                "%d chapters of warm-up, then %d\n",
                lessonChapters, chapterPadBytes, settings.intervalMs, warmChapters,
                settings.chapters);
    const QList<Run> runs{
        {QStringLiteral("signed in throughout"), 1, 0, 0},
        {QStringLiteral("signed out every %1 chapters").arg(settings.signOutEvery), 2,
         settings.signOutEvery, 0},
        {QStringLiteral("portal down %1 s every %2 chapters")
             .arg(settings.outageSeconds)
             .arg(settings.outageEvery),
         3, 0, settings.outageEvery}};
    QList<RunFigures> figures(runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        // Each study in a window of its own, as after a restart; the session goes on.
        if (i > 0)
            f.restartWindow(portalSettings);
        std::printf("\n== %s\n\n", qPrintable(runs[i].title));
        std::fflush(stdout);
        const QList<Sample> samples = runStudy(f, settings, runs[i], figures[i]);
        printSamples(samples);
        printFigures(samples, figures[i]);
        std::fflush(stdout);
    }
    printComparison(runs, figures);
    return 0;
}

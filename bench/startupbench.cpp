// Prints how long the program takes to start: from its process start to its window shown and to
// its home page loaded, beside a bare window of three browser views that loads the same two
// pages. Each is run as a child process several times against an in-process stand-in portal.

#include "benchcommandline.h"
#include "demoportal.h"
#include "settings/accountfolders.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace
{

// Bound on a single start, not on the whole bench. A child still running after it is killed and
// its run gives no marks, which ends the bench.
constexpr int childTimeoutMs = 120000;

// The time stays at -1 until its mark has been read, so 0 counts as a time and only a negative
// value means a missing mark.
struct Marks {
    qint64 windowShownMs = -1;
    qint64 homeLoadedMs = -1;
};

struct Contender {
    const char* label;
    QString program;
    QStringList arguments;
};

// The marks a child printed on its standard error, each "NAME MS" on a line of its own.
Marks marksIn(const QByteArray& output)
{
    Marks marks;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        // Anything but two words is passed over, so other output on the same stream does no harm.
        // "window-shown 412" gives 412, and a mark printed twice keeps its last time.
        if (words.size() != 2)
            continue;
        if (words[0] == "window-shown")
            marks.windowShownMs = words[1].toLongLong();
        else if (words[0] == "home-loaded")
            marks.homeLoadedMs = words[1].toLongLong();
    }
    return marks;
}

// Waits for the child to exit, so a contender has to quit by itself once it has printed its marks.
// A time-out, a failed start and a missing mark all give nullopt.
std::optional<Marks> run(const Contender& contender)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMBRIX_STARTUP_MARKS"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Discarded because the marks come on standard error, which QProcess goes on reading while it
    // waits, so a talkative child does not block on a full pipe.
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(contender.program, contender.arguments);
    if (!child.waitForFinished(childTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    const Marks marks = marksIn(child.readAllStandardError());
    if (marks.windowShownMs < 0 || marks.homeLoadedMs < 0)
        return std::nullopt;
    return marks;
}

// Takes a copy because it sorts, and needs at least one value. An even count gives the mean of the
// middle two in whole milliseconds: 400 and 411 give 405.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString figures(const QList<qint64>& values)
{
    return QStringLiteral("%1 / %2")
        .arg(median(values))
        .arg(*std::max_element(values.cbegin(), values.cend()));
}

// The folder is made first, since opening a file does not create it. The file is closed on return,
// so its text is on disk before a child starts.
bool writeSettings(const demo::DemoPortal& portal)
{
    const QString path = AccountFolders().settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write("portalHomeUrl=" + portal.mainUrl(QStringLiteral("/")).toEncoded() +
                      "\nportalLoginUrl=" +
                      portal.loginUrl(QStringLiteral("/gxlogin.html")).toEncoded() + "\n") > 0;
}

} // namespace

int main(int argc, char* argv[])
{
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ombrix"));
    BenchCommandLine commandLine(QStringLiteral(
        "Times the program's start-up beside a bare window of three browser views."));
    commandLine.addNumber(QStringLiteral("runs"), QStringLiteral("Starts of each program"), 5);
    if (const std::optional<int> exitCode = commandLine.parse(QCoreApplication::arguments()))
        return *exitCode;
    const int runs = commandLine.number(QStringLiteral("runs"));

    demo::DemoPortal portal;
    if (!portal.start() || !writeSettings(portal))
        qFatal("the stand-in portal or its settings file could not be set up");
    const QList<Contender> contenders = {
        {"ombrix", QStringLiteral(OMBRIX_PROGRAM), {}},
        {"bare, three views",
         QStringLiteral(OMBRIX_BARE_PROGRAM),
         {portal.mainUrl(QStringLiteral("/")).toString(),
          portal.loginUrl(QStringLiteral("/gxlogin.html")).toString()}},
    };

    std::printf("start-up, %d runs each: ms from process start, median / max\n", runs);
    std::printf("%-20s %-16s %s\n", "program", "window shown", "home page loaded");
    for (const Contender& contender : contenders) {
        QList<qint64> shown;
        QList<qint64> loaded;
        for (int i = 0; i < runs; ++i) {
            const std::optional<Marks> marks = run(contender);
            // A failed start ends the bench, so a printed row stands for the full number of runs.
            if (!marks)
                qFatal("%s did not print its start-up marks", contender.label);
            shown << marks->windowShownMs;
            loaded << marks->homeLoadedMs;
        }
        std::printf("%-20s %-16s %s\n", contender.label, qPrintable(figures(shown)),
                    qPrintable(figures(loaded)));
        // Sends the row out before the next contender's runs, because qFatal aborts without
        // flushing what printf has buffered.
        std::fflush(stdout);
    }
    return 0;
}

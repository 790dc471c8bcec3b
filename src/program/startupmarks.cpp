/*
 * Measures a start from the kernel's record of when the process began, and prints each mark with
 * its milliseconds. watch() prints one mark at once and the other on a successful load, which also
 * quits; a failed load leaves it waiting.
 */
#include "startupmarks.h"

#include "browser/browserview.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace
{

// The kernel counts a process's start in clock ticks since boot (field 22 of /proc/self/stat,
// the 20th after the parenthesised command name).
qint64 startTicksSinceBoot()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name may itself hold spaces or parentheses, so splitting starts after the last
    // ')'. Field 3 is then index 0, and field 22 index 19.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int startTimeField = 19;
    return fields.value(startTimeField).toLongLong();
}

} // namespace

namespace StartupMarks
{

bool requested()
{
    return qEnvironmentVariable("OMBRIX_STARTUP_MARKS") == QLatin1String("1");
}

void watch(const BrowserView* homeView)
{
    print("window-shown");
    QObject::connect(homeView, &QWebEngineView::loadFinished, qApp, [](bool ok) {
        if (!ok)
            return;
        print("home-loaded");
        QCoreApplication::quit();
    });
}

qint64 msSinceProcessStart()
{
    // This clock counts time spent suspended, as the start ticks do.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMs - startTicksSinceBoot() * 1000 / sysconf(_SC_CLK_TCK);
}

void print(const char* mark)
{
    std::fprintf(stderr, "%s %lld\n", mark, static_cast<long long>(msSinceProcessStart()));
    std::fflush(stderr);
}

} // namespace StartupMarks

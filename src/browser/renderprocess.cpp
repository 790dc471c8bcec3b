#include "renderprocess.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <unistd.h>

namespace
{

QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent's number, from the field after the parenthesised command name of /proc/PID/stat.
qint64 parentOf(qint64 pid)
{
    const QByteArray stat = procFile(pid, "stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(1).toLongLong();
}

bool descendsFromThisProgram(qint64 pid)
{
    // The engine's zygote stands between the program and its renderers; a few levels suffice.
    constexpr int deepestAncestry = 8;
    const qint64 program = ::getpid();
    for (int level = 0; level < deepestAncestry && pid > 1; ++level) {
        pid = parentOf(pid);
        if (pid == program)
            return true;
    }
    return false;
}

} // namespace

// Renderers are forked from the engine's zygote and keep its command line, so the program they
// run tells, not their arguments.
bool RenderProcess::isEngineRenderer(qint64 pid)
{
    if (pid <= 1 || pid == ::getpid())
        return false;
    const QFileInfo program(QStringLiteral("/proc/%1/exe").arg(pid));
    return QFileInfo(program.symLinkTarget()).fileName() == QLatin1String("QtWebEngineProcess") &&
           descendsFromThisProgram(pid);
}

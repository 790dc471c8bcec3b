#include "renderprocess.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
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
    return isEngineProgram(program.symLinkTarget()) && descendsFromThisProgram(pid);
}

bool RenderProcess::isEngineProgram(const QString& executableLink)
{
    static const QString engineProgram = QStringLiteral("QtWebEngineProcess");
    static const QString replaced = QStringLiteral(" (deleted)");
    QString name = QFileInfo(executableLink).fileName();
    if (name.endsWith(replaced))
        name.chop(replaced.size());
    return name == engineProgram;
}

// A process number is freed when its process ends and may then go to another: checked and
// signalled through a pidfd, the process checked is the one signalled, or none is. Kernels before
// 5.3, or a filter that refuses the call, leave the plain number and its small race.
bool RenderProcess::end(qint64 pid)
{
    const long pidfd = ::syscall(SYS_pidfd_open, pid_t(pid), 0u);
    if (pidfd < 0) {
        if (errno != ENOSYS && errno != EPERM)
            return false;
        return isEngineRenderer(pid) && ::kill(pid_t(pid), SIGKILL) == 0;
    }
    const bool sent = isEngineRenderer(pid) &&
                      ::syscall(SYS_pidfd_send_signal, int(pidfd), SIGKILL, nullptr, 0u) == 0;
    ::close(int(pidfd));
    return sent;
}

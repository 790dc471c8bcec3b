#include "processtreecpu.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <unistd.h>

namespace
{

struct ProcessStat {
    pid_t parent = 0;
    qint64 ticks = 0;
};

// Fields after the command name, which may itself hold spaces and parentheses: state, parent,
// and at 11 to 14 the user and system time of the process and of its waited-for children.
// Counting the children's share keeps a renderer that ended between two samples in the sum.
bool readStat(pid_t pid, ProcessStat& stat)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 15)
        return false;
    stat.parent = fields[1].toInt();
    for (int i = 11; i <= 14; ++i)
        stat.ticks += fields[i].toLongLong();
    return true;
}

} // namespace

ProcessTreeCpu::Sample ProcessTreeCpu::sample(pid_t root)
{
    QHash<pid_t, qint64> ticks;
    QMultiHash<pid_t, pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        ProcessStat stat;
        if (numeric && readStat(pid, stat)) {
            ticks.insert(pid, stat.ticks);
            children.insert(stat.parent, pid);
        }
    }
    Sample sample;
    QList<pid_t> pending{root};
    while (!pending.isEmpty()) {
        const pid_t pid = pending.takeLast();
        sample.seconds += double(ticks.value(pid)) / double(sysconf(_SC_CLK_TCK));
        ++sample.processes;
        pending += children.values(pid);
    }
    return sample;
}

#include "processtreecpu.h"

#include "processtree.h"

#include <unistd.h>

namespace
{

// Fields 11 to 14 after the command name: the user and system time of the process and of its
// waited-for children. Counting the children's share keeps a renderer that ended between two
// samples in the sum.
qint64 ticksOf(pid_t pid)
{
    const QList<QByteArray> fields = ProcessTree::statFields(pid);
    qint64 ticks = 0;
    for (int i = 11; i <= 14 && i < fields.size(); ++i)
        ticks += fields[i].toLongLong();
    return ticks;
}

} // namespace

ProcessTreeCpu::Sample ProcessTreeCpu::sample(pid_t root)
{
    Sample sample;
    for (const pid_t pid : ProcessTree::members(root)) {
        sample.seconds += double(ticksOf(pid)) / double(sysconf(_SC_CLK_TCK));
        ++sample.processes;
    }
    return sample;
}

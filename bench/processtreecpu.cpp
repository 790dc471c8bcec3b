#include "processtreecpu.h"

#include "processtree.h"

#include <unistd.h>

namespace
{

// Fields 11 to 14 after the command name: the user and system time of the process and of its
// waited-for children. Counting the children's share keeps a renderer that ended between two
// samples in the sum.
double secondsOf(pid_t pid, int lastField = 14)
{
    const QList<QByteArray> fields = ProcessTree::statFields(pid);
    qint64 ticks = 0;
    for (int i = 11; i <= lastField && i < fields.size(); ++i)
        ticks += fields[i].toLongLong();
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

ProcessTreeCpu::Sample ProcessTreeCpu::sample(pid_t root)
{
    Sample sample;
    for (const pid_t pid : ProcessTree::members(root)) {
        sample.seconds += secondsOf(pid);
        ++sample.processes;
    }
    sample.rootSeconds = secondsOf(root, 12);
    return sample;
}

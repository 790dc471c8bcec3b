#include "processtreememory.h"

#include "processtree.h"

#include <QFile>
#include <optional>
#include <unistd.h>

namespace
{

// The second field of statm is the resident size in pages; it is readable for every process.
std::optional<qint64> rssKbOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> fields = file.readAll().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    return fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// smaps_rollup needs the right to trace the process and a kernel from 4.14 on.
std::optional<qint64> pssKbOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return std::nullopt;
}

} // namespace

ProcessTreeMemory::Sample ProcessTreeMemory::sample(pid_t root)
{
    Sample sample;
    for (const pid_t pid : ProcessTree::members(root)) {
        const std::optional<qint64> rssKb = rssKbOf(pid);
        if (!rssKb)
            continue; // ended after the walk found it
        const std::optional<qint64> pssKb = pssKbOf(pid);
        sample.rssKb += *rssKb;
        sample.pssKb += pssKb.value_or(*rssKb);
        if (pid == root)
            sample.rootPssKb = pssKb.value_or(*rssKb);
        sample.rssForPss += pssKb ? 0 : 1;
        ++sample.processes;
    }
    return sample;
}

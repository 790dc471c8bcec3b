#pragma once

#include <QByteArray>
#include <QList>
#include <sys/types.h>

// A program's processes as /proc shows them: the program itself and every process below it (the
// engine's zygote and renderers hang below the program).
class ProcessTree
{
public:
    // `root` first, then the processes below it that are alive at the moment of the call.
    static QList<pid_t> members(pid_t root);
    // The fields of /proc/<pid>/stat after the command name, the state first; empty once the
    // process has gone.
    static QList<QByteArray> statFields(pid_t pid);
};

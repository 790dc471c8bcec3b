#pragma once

#include <QtGlobal>
#include <sys/types.h>

// Memory held by a process and every process below it, read from /proc. The proportional set
// size splits each shared page among the processes that map it, so the engine's shared libraries
// and shared memory count once over the tree; the resident size counts them in every process.
class ProcessTreeMemory
{
public:
    struct Sample {
        qint64 pssKb = 0;
        qint64 rootPssKb = 0; // the root's own, without the processes below it
        qint64 rssKb = 0;
        int processes = 0;
        int rssForPss = 0; // processes whose PSS could not be read, counted at their RSS instead
    };

    static Sample sample(pid_t root);
};

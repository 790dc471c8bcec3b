#pragma once

#include <sys/types.h>

// Processor time used so far by a process and every process below it, read from /proc.
class ProcessTreeCpu
{
public:
    struct Sample {
        double seconds = 0;
        int processes = 0;
        // The root's own share, without the processes below it.
        double rootSeconds = 0;
    };

    static Sample sample(pid_t root);
};

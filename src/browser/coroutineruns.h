#pragma once

// The runs of a controller's coroutines, of which only the newest counts: each start begins a run
// and supersedes the one before, a stop supersedes them all. A coroutine keeps the run it began
// with and, after each await, goes on only while that run is not superseded: its controller may
// have been started again or stopped meanwhile.
class CoroutineRuns
{
public:
    class Run
    {
    public:
        bool isSuperseded() const { return m_number != m_runs->m_newest; }

    private:
        friend class CoroutineRuns;
        Run(const CoroutineRuns* runs, int number) : m_runs(runs), m_number(number) {}

        const CoroutineRuns* m_runs;
        int m_number;
    };

    Run begin() { return Run(this, ++m_newest); }
    void supersedeAll() { ++m_newest; }

private:
    int m_newest = 0;
};

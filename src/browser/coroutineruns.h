#pragma once

#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>
#include <variant>

// The runs of a controller's coroutines, of which only the newest counts: each start begins a run
// and supersedes the one before, a stop supersedes them all, and so does the controller's end. A
// coroutine keeps the run it began with and awaits through it, `co_await run.guard(awaitable)`:
// once the run is superseded, the coroutine ends at its next await by itself, for its controller
// may have been started again, stopped or destroyed meanwhile.
//
// A superseded run ends as by an exception, Superseded, thrown where it awaited: every coroutine
// of the run that awaits the one ending ends in turn, its locals destroyed, up to the one that
// began the run, which untilSuperseded() ends quietly. So every await of a run goes through its
// guard, those of its own coroutines too: a signal emitted just before one of them ended may have
// superseded it.
class CoroutineRuns
{
public:
    struct Superseded {
    };

    class Run
    {
    public:
        bool isSuperseded() const { return m_number != *m_newest; }

        // Awaits `awaitable` (an awaiter, or a task) and gives what it gives, or ends the
        // coroutine with Superseded when the run is superseded by then.
        template <typename Awaiter> auto guard(Awaiter awaiter) const;
        template <typename T> auto guard(QCoro::Task<T> task) const;

    private:
        friend class CoroutineRuns;
        Run(std::shared_ptr<const int> newest, int number)
            : m_newest(std::move(newest)), m_number(number)
        {
        }

        std::shared_ptr<const int> m_newest;
        int m_number;
    };

    CoroutineRuns() = default;
    CoroutineRuns(const CoroutineRuns&) = delete;
    CoroutineRuns& operator=(const CoroutineRuns&) = delete;
    ~CoroutineRuns() { supersedeAll(); }

    Run begin() { return Run(m_newest, ++*m_newest); }
    void supersedeAll() { ++*m_newest; }

    // Awaits `firstOfRun`, the coroutine that began a run, and gives what it gives, or
    // `whenSuperseded` when its run was superseded before it ended.
    template <typename T>
    static QCoro::Task<T> untilSuperseded(QCoro::Task<T> firstOfRun, T whenSuperseded)
    {
        try {
            co_return co_await std::move(firstOfRun);
        } catch (const Superseded&) {
        }
        co_return whenSuperseded;
    }
    static QCoro::Task<> untilSuperseded(QCoro::Task<> firstOfRun)
    {
        try {
            co_await std::move(firstOfRun);
        } catch (const Superseded&) {
        }
    }

private:
    // An await through a run's guard. Holds the task awaited, if any, as long as its awaiter needs
    // it.
    template <typename Awaiter, typename Task = std::monostate> class Guarded
    {
    public:
        Guarded(Run run, Awaiter awaiter) : m_run(std::move(run)), m_awaiter(std::move(awaiter)) {}
        Guarded(Run run, Task task)
            : m_run(std::move(run)), m_task(std::move(task)), m_awaiter(m_task.operator co_await())
        {
        }

        bool await_ready() { return m_awaiter.await_ready(); }
        auto await_suspend(std::coroutine_handle<> waiter)
        {
            return m_awaiter.await_suspend(waiter);
        }
        decltype(auto) await_resume()
        {
            if (m_run.isSuperseded())
                throw Superseded();
            return m_awaiter.await_resume();
        }

    private:
        Run m_run;
        [[no_unique_address]] Task m_task;
        Awaiter m_awaiter;
    };

    // Shared with the runs, which outlive it when their controller is destroyed mid-await.
    std::shared_ptr<int> m_newest = std::make_shared<int>(0);
};

template <typename Awaiter> auto CoroutineRuns::Run::guard(Awaiter awaiter) const
{
    return Guarded<Awaiter>(*this, std::move(awaiter));
}

template <typename T> auto CoroutineRuns::Run::guard(QCoro::Task<T> task) const
{
    using TaskAwaiter = decltype(std::as_const(task).operator co_await());
    return Guarded<TaskAwaiter, QCoro::Task<T>>(*this, std::move(task));
}

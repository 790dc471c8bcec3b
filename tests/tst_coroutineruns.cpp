#include "browser/coroutineruns.h"
#include "browser/delay.h"
#include "testenvironment.h"

#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace
{

enum class Supersession { None, WhileAwaiting, ByTheControllersEnd, AsTheAwaitedEnds };

struct Trace {
    bool frameDestroyed = false;
    bool wentOnAfterAwait = false;
};

struct FrameEnd {
    bool* destroyed;
    ~FrameEnd() { *destroyed = true; }
};

// A coroutine of the run that waits, then calls `beforeEnd` and answers 1.
QCoro::Task<int> waitOf(CoroutineRuns::Run run, QObject* context, std::function<void()> beforeEnd)
{
    co_await run.guard(delay(20ms, context));
    beforeEnd();
    co_return 1;
}

QCoro::Task<int> firstOfRun(CoroutineRuns::Run run, QObject* context,
                            std::function<void()> beforeEnd, Trace* trace)
{
    const FrameEnd frameEnd{&trace->frameDestroyed};
    const int answer = co_await run.guard(waitOf(run, context, std::move(beforeEnd)));
    trace->wentOnAfterAwait = true;
    co_return answer + 1;
}

} // namespace

Q_DECLARE_METATYPE(Supersession)

// The guarded await: a run superseded by any means ends at its next await, its frames destroyed,
// and what began it gives the answer for a superseded run.
class TestCoroutineRuns : public QObject
{
    Q_OBJECT

private slots:
    void supersededRunEndsAtItsNextAwait_data()
    {
        QTest::addColumn<Supersession>("supersession");
        QTest::addColumn<int>("answer");
        QTest::newRow("not superseded") << Supersession::None << 2;
        QTest::newRow("superseded while it awaits") << Supersession::WhileAwaiting << -1;
        QTest::newRow("its controller destroyed") << Supersession::ByTheControllersEnd << -1;
        // As by a slot of a signal that the awaited coroutine emitted just before it ended.
        QTest::newRow("superseded as the awaited ends") << Supersession::AsTheAwaitedEnds << -1;
    }

    void supersededRunEndsAtItsNextAwait()
    {
        QFETCH(Supersession, supersession);
        QFETCH(int, answer);

        QObject context;
        auto runs = std::make_unique<CoroutineRuns>();
        Trace trace;
        std::optional<int> given;
        CoroutineRuns* const controller = runs.get();
        const std::function<void()> beforeEnd = [&] {
            if (supersession == Supersession::AsTheAwaitedEnds)
                controller->begin();
        };
        CoroutineRuns::untilSuperseded(firstOfRun(runs->begin(), &context, beforeEnd, &trace), -1)
            .then([&given](int value) { given = value; });
        if (supersession == Supersession::WhileAwaiting)
            runs->begin();
        if (supersession == Supersession::ByTheControllersEnd)
            runs.reset();

        QTRY_VERIFY_WITH_TIMEOUT(given.has_value(), waitTimeoutMs);
        QCOMPARE(*given, answer);
        QVERIFY(trace.frameDestroyed);
        QCOMPARE(trace.wentOnAfterAwait, supersession == Supersession::None);
    }
};

OMBRIX_TEST_MAIN(TestCoroutineRuns)
#include "tst_coroutineruns.moc"

#include "credentialsworker.h"

#include "browser/polling.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace
{

// Never deleted, as deleting a pool waits for its jobs.
QThreadPool* jobs()
{
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return pool;
}

using namespace std::chrono_literals;

// Looks at the job now and then rather than waking on its watcher's signal: the signal awaiters
// of the coroutine library this builds on resume their caller from inside the emission and
// corrupt memory when the caller moves on.
constexpr std::chrono::milliseconds lookInterval = 20ms;

template <typename Result>
QCoro::Task<std::optional<Result>> resultWithin(QFuture<Result> future,
                                                std::chrono::milliseconds bound)
{
    Polling polling(bound, lookInterval, QCoreApplication::instance());
    while (!future.isFinished()) {
        if (!co_await polling.next())
            co_return std::nullopt;
    }
    co_return future.result();
}

// The jobs are started outside the coroutines: GCC 12 mishandles a coroutine's parameters moved
// into a lambda's captures.
QFuture<Credentials> startRead(const CredentialsFile& file, const QString& originOfUnbound)
{
    return QtConcurrent::run(
        jobs(), [file, originOfUnbound] { return file.readBindingTo(originOfUnbound); });
}

QFuture<WriteResult> startWrite(const CredentialsFile& file, const QString& userName,
                                const QString& password, const QString& origin)
{
    return QtConcurrent::run(jobs(), [file, userName, password, origin] {
        return file.write(userName, password, origin);
    });
}

} // namespace

QCoro::Task<std::optional<Credentials>> CredentialsWorker::read(CredentialsFile file,
                                                                QString originOfUnbound,
                                                                std::chrono::milliseconds bound)
{
    co_return co_await resultWithin(startRead(file, originOfUnbound), bound);
}

QCoro::Task<std::optional<WriteResult>> CredentialsWorker::write(CredentialsFile file,
                                                                 QString userName, QString password,
                                                                 QString origin,
                                                                 std::chrono::milliseconds bound)
{
    co_return co_await resultWithin(startWrite(file, userName, password, origin), bound);
}

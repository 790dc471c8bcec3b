#include "credentialsworker.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

namespace
{

// A child of the application: it goes, after the job under way and those queued, before the
// application does, so a write is not cut off midway.
QThreadPool* jobs()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

template <typename Result>
QCoro::Task<std::optional<Result>> resultWithin(QFuture<Result> future,
                                                std::chrono::milliseconds bound)
{
    QFutureWatcher<Result> watcher;
    watcher.setFuture(future);
    QFutureWatcherBase* base = &watcher;
    const auto finished = co_await qCoro(base, &QFutureWatcherBase::finished, bound);
    if (!finished)
        co_return std::nullopt;
    co_return future.result();
}

// The jobs are started outside the coroutines: GCC 12 mishandles a coroutine's parameters moved
// into a lambda's captures.
QFuture<Credentials> startRead(const CredentialsFile& file)
{
    return QtConcurrent::run(jobs(), [file] { return file.read(); });
}

QFuture<WriteResult> startWrite(const CredentialsFile& file, const QString& userName,
                                const QString& password)
{
    return QtConcurrent::run(jobs(),
                             [file, userName, password] { return file.write(userName, password); });
}

} // namespace

QCoro::Task<Credentials> CredentialsWorker::read(CredentialsFile file)
{
    co_return co_await startRead(file);
}

QCoro::Task<std::optional<WriteResult>> CredentialsWorker::write(CredentialsFile file,
                                                                 QString userName, QString password,
                                                                 std::chrono::milliseconds bound)
{
    co_return co_await resultWithin(startWrite(file, userName, password), bound);
}

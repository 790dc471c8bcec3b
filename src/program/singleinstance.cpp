#include "singleinstance.h"

#include "files/privatefolder.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <utility>

namespace
{

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray settingsRequest = QByteArrayLiteral("settings\n");
const QByteArray acknowledgement = QByteArrayLiteral("ok\n");
constexpr int maxRequestBytes = 64;
constexpr int retryPauseMs = 100;
constexpr int silentClientMs = 5000;

QByteArray requestLine(SingleInstance::Request request)
{
    return request == SingleInstance::Request::OpenSettings ? settingsRequest : raiseRequest;
}

} // namespace

SingleInstance::SingleInstance(const QString& lockFilePath, QString socketPath, QObject* parent)
    : QObject(parent), m_lock(lockFilePath), m_socketPath(std::move(socketPath))
{
    // The account's program runs for hours: its lock is stale only when its process is gone.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = m_server.nextPendingConnection())
            serve(connection);
    });
}

// The running program may hold the lock a moment before it listens, or may have just ended:
// both are tried again until the time is up.
SingleInstance::Claim SingleInstance::claim(Request request)
{
    const QDeadlineTimer deadline(handOverTimeoutMs);
    for (;;) {
        if (takeLock()) {
            listen();
            return Claim::Taken;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("无法建立锁文件 %1").arg(m_lock.fileName());
            return Claim::Failed;
        }
        if (handOver(request))
            return Claim::HandedOver;
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("这个账户正由另一个没有应答的 ombrix 使用（锁文件 %1）")
                          .arg(m_lock.fileName());
            return Claim::Failed;
        }
        QThread::msleep(retryPauseMs);
    }
}

bool SingleInstance::takeLock()
{
    PrivateFolder::make(QFileInfo(m_lock.fileName()).absolutePath());
    return m_lock.tryLock(0);
}

// Whoever holds the lock owns the socket's name: a socket file still there was left by a program
// that crashed.
void SingleInstance::listen()
{
    if (const QString problem = PrivateFolder::make(QFileInfo(m_socketPath).absolutePath());
        !problem.isEmpty()) {
        m_error = problem;
        return;
    }
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        m_error = QStringLiteral("无法在 %1 上监听：%2").arg(m_socketPath, m_server.errorString());
}

bool SingleInstance::handOver(Request request)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(handOverTimeoutMs))
        return false;
    socket.write(requestLine(request));
    if (!socket.waitForBytesWritten(handOverTimeoutMs))
        return false;
    while (socket.bytesAvailable() < acknowledgement.size()) {
        if (!socket.waitForReadyRead(handOverTimeoutMs))
            return false;
    }
    return socket.read(acknowledgement.size()) == acknowledgement;
}

void SingleInstance::serve(QLocalSocket* connection)
{
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    connect(connection, &QLocalSocket::readyRead, this, [this, connection] { answer(connection); });
    // Anyone of the user's may connect: one who says nothing must not hold a connection for ever.
    QTimer::singleShot(silentClientMs, connection, [connection] { connection->abort(); });
    answer(connection);
}

// A request is one short line; anything else ends the connection.
void SingleInstance::answer(QLocalSocket* connection)
{
    if (!connection->canReadLine()) {
        if (connection->bytesAvailable() >= maxRequestBytes)
            connection->abort();
        return;
    }
    const QByteArray line = connection->readLine(maxRequestBytes);
    if (line != raiseRequest && line != settingsRequest) {
        connection->abort();
        return;
    }
    connection->write(acknowledgement);
    connection->disconnectFromServer();
    emit requested(line == settingsRequest ? Request::OpenSettings : Request::Raise);
}

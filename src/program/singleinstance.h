#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

class QLocalSocket;

// One running program per account. The first start takes the account's lock and listens on its
// socket; a later start of the same account hands its request to that program over the socket and
// ends before it opens a window. A lock left behind by a program that crashed is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Request { Raise, OpenSettings };
    Q_ENUM(Request)

    enum class Claim {
        Taken,      // this program runs the account
        HandedOver, // the program that runs it has the request
        Failed,     // neither: errorString() says why
    };

    // How long a later start waits for the running program to answer.
    static constexpr int handOverTimeoutMs = 20000;

    SingleInstance(const QString& lockFilePath, QString socketPath, QObject* parent = nullptr);

    Claim claim(Request request);
    // Why the claim failed, or why a taken account cannot be reached by later starts.
    QString errorString() const { return m_error; }

signals:
    // A later start of the account asked for something.
    void requested(SingleInstance::Request request);

private:
    bool takeLock();
    void listen();
    bool handOver(Request request);
    void serve(QLocalSocket* connection);
    void answer(QLocalSocket* connection);

    QLockFile m_lock;
    QString m_socketPath;
    QLocalServer m_server;
    QString m_error;
};

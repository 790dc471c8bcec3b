#pragma once

#include "files/failurestreak.h"

#include <QObject>
#include <QThread>
#include <QUrl>
#include <chrono>

class NoticeSender;

// Sends the user's notices to the notice address, for the phone of a user who is away from the
// desk. The sending runs on a thread of its own, one notice at a time, each bounded: the window
// and the study never wait on it. A notice that cannot be delivered is told once, until one is
// delivered again.
class PhoneNotifier : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultBound = std::chrono::seconds(10);

    explicit PhoneNotifier(QUrl address = {}, std::chrono::milliseconds bound = defaultBound,
                           QObject* parent = nullptr);
    ~PhoneNotifier() override;

    void setAddress(const QUrl& address) { m_address = address; }
    // Sends the notice after the ones still on their way; with no address, nothing.
    void notify(const QString& title, const QString& text);

signals:
    // For each notice sent: whether the server answered 2xx, and what it answered, for the user.
    void answered(bool delivered, const QString& description);
    // A notice was not delivered, the first since one was; `reason` is for the user and never
    // names the address.
    void failed(const QString& reason);

private:
    void onAnswered(bool delivered, const QString& description);

    QUrl m_address;
    QThread m_thread;
    NoticeSender* m_sender;
    FailureStreak m_failures;
};

#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <deque>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Sends notices to a notice address one at a time, each bounded in time, in the order they came;
// a few wait their turn, the oldest giving way. It lives on a thread of its own (see
// PhoneNotifier), so a server that is slow or silent never holds up the window. What it says
// about an answer never names the address, which may carry a private token.
class NoticeSender : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxWaiting = 20;

    struct Notice {
        QUrl address;
        QString title;
        QString text;
    };

    explicit NoticeSender(std::chrono::milliseconds bound);

    // On the sender's thread.
    void send(const Notice& notice);

signals:
    // One for each notice sent: whether the server answered 2xx, and what it answered, for the
    // user.
    void answered(bool delivered, const QString& description);

private:
    // How one notice travels: an address with {title} or {text} takes them in place and is
    // fetched with GET; any other gets the text POSTed, the title in a Title header.
    struct Request {
        QNetworkRequest request;
        QByteArray verb;
        QByteArray body;
    };
    static Request requestFor(const Notice& notice);
    void sendNext();
    void finish();

    std::chrono::milliseconds m_bound;
    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_timer = nullptr;
    QNetworkReply* m_reply = nullptr;
    bool m_timedOut = false;
    std::deque<Notice> m_waiting;
};

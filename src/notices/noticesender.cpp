/*
 * Queues notices and sends them over HTTP one at a time. send() puts a notice in the queue and
 * starts it if nothing is under way; finish() reports the outcome and starts the next, so the
 * queue empties itself. m_reply marks the request under way, and one timer, started anew for each
 * request, bounds it.
 */
#include "noticesender.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <utility>

namespace
{

const QByteArray titlePlaceholder = QByteArrayLiteral("title");
const QByteArray textPlaceholder = QByteArrayLiteral("text");

// The placeholder as the encoded address spells it: QUrl encodes the braces.
QByteArray placeholder(const QByteArray& name)
{
    return "%7B" + name + "%7D";
}

// Percent-encoded whole, so nothing in the value can change what the address is.
void fillPlaceholder(QByteArray& address, const QByteArray& name, const QString& value)
{
    // Replaces each occurrence. A value "A&B 1" goes in as "A%26B%201", so its & starts no new
    // query item.
    address.replace(placeholder(name), QUrl::toPercentEncoding(value));
}

// A header holds one line.
QByteArray headerLine(const QString& value)
{
    QString line = value;
    // A line break would end the header early. CR and LF are replaced one by one, so a CR LF pair
    // becomes two spaces.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.toUtf8();
}

// A redirect is not followed: the address the user gave is the only one a notice goes to, and a
// 307 or 308 would send its text on to any host. Its 3xx answer counts as not delivered.
QNetworkRequest requestTo(const QUrl& address)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// Works from the error code alone, as the reply's own errorString() can name the host or the
// address.
QString errorDescription(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝连接");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务器断开了连接");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("安全连接失败");
    default:
        return QStringLiteral("网络错误（代码 %1）").arg(int(error));
    }
}

} // namespace

NoticeSender::NoticeSender(std::chrono::milliseconds bound) : m_bound(bound) {}

NoticeSender::Request NoticeSender::requestFor(const Notice& notice)
{
    QByteArray address = notice.address.toEncoded();
    // One placeholder is enough to choose GET. With only {title} in the address, the notice's text
    // is not sent.
    if (address.contains(placeholder(titlePlaceholder)) ||
        address.contains(placeholder(textPlaceholder))) {
        fillPlaceholder(address, titlePlaceholder, notice.title);
        fillPlaceholder(address, textPlaceholder, notice.text);
        return {requestTo(QUrl::fromEncoded(address)), QByteArrayLiteral("GET"), {}};
    }
    QNetworkRequest request = requestTo(notice.address);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("text/plain; charset=utf-8"));
    request.setRawHeader(QByteArrayLiteral("Title"), headerLine(notice.title));
    return {request, QByteArrayLiteral("POST"), notice.text.toUtf8()};
}

void NoticeSender::send(const Notice& notice)
{
    // Made on the first send, so both belong to the thread that send() runs on.
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] {
            // Set before the abort, because abort() emits finished and finish() reads the flag
            // during that call.
            m_timedOut = true;
            m_reply->abort();
        });
    }
    m_waiting.push_back(notice);
    // The request under way is no longer in the queue, so it is not counted. With 20 waiting, one
    // more drops the oldest, for which answered is not emitted.
    while (m_waiting.size() > maxWaiting)
        m_waiting.pop_front();
    if (!m_reply)
        sendNext();
}

void NoticeSender::sendNext()
{
    if (m_waiting.empty())
        return;
    const Request request = requestFor(m_waiting.front());
    m_waiting.pop_front();
    // Cleared for each request, or one timeout would mark the later ones as timed out too.
    m_timedOut = false;
    m_reply = m_network->sendCustomRequest(request.request, request.verb, request.body);
    connect(m_reply, &QNetworkReply::finished, this, &NoticeSender::finish);
    m_timer->start(m_bound);
}

void NoticeSender::finish()
{
    // Stopped first, so the timeout cannot fire while m_reply is null.
    m_timer->stop();
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    // The reply is still emitting its finished signal, so it is deleted later, from the event
    // loop.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The timeout is tested first: a reply aborted after its headers came may already hold a 200,
    // which would count as delivered. Without an HTTP answer the status is 0, and the network
    // error is told instead.
    if (m_timedOut)
        emit answered(false, QStringLiteral("服务器 %1 秒内没有回答")
                                 .arg(std::chrono::duration<double>(m_bound).count()));
    else if (status > 0)
        emit answered(status >= 200 && status < 300,
                      QStringLiteral("服务器回答 HTTP %1").arg(status));
    else
        emit answered(false, errorDescription(reply->error()));
    sendNext();
}

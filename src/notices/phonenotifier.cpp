#include "phonenotifier.h"

#include "noticesender.h"

#include <utility>

PhoneNotifier::PhoneNotifier(QUrl address, std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent), m_address(std::move(address)), m_sender(new NoticeSender(bound))
{
    m_sender->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_sender, &QObject::deleteLater);
    connect(m_sender, &NoticeSender::answered, this, &PhoneNotifier::onAnswered);
}

// A request still on its way is dropped with the sender.
PhoneNotifier::~PhoneNotifier()
{
    if (!m_thread.isRunning()) {
        delete m_sender;
        return;
    }
    m_thread.quit();
    m_thread.wait();
}

void PhoneNotifier::notify(const QString& title, const QString& text)
{
    if (m_address.isEmpty())
        return;
    // Most users have no notice address: the thread starts with the first notice.
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(
        m_sender,
        [sender = m_sender, notice = NoticeSender::Notice{m_address, title, text}] {
            sender->send(notice);
        },
        Qt::QueuedConnection);
}

void PhoneNotifier::onAnswered(bool delivered, const QString& description)
{
    emit answered(delivered, description);
    if (m_failures.begins(!delivered))
        emit failed(description);
}

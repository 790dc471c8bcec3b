#pragma once

#include "businhibitor.h"

#include <QDBusObjectPath>

// The desktop portal's inhibitor on the session bus, for suspend: it tells the desktop not to
// suspend an idle computer. The portal hands out a request; closing the request lets go, and so
// does the end of the program's connection to the bus.
class PortalInhibitor : public BusInhibitor
{
    Q_OBJECT

public:
    PortalInhibitor(std::optional<QDBusConnection> bus, QString why,
                    std::chrono::milliseconds bound, QObject* parent = nullptr);
    // A request still open is closed without waiting for the answer.
    ~PortalInhibitor() override;

    QString service() const override;

protected:
    QDBusMessage inhibitCall() const override;
    bool keep(const QDBusMessage& answer) override;
    void letGo() override;

private:
    QDBusMessage closeCall() const;

    QString m_why;
    QDBusObjectPath m_request;
};

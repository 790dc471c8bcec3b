#pragma once

#include "businhibitor.h"

#include <QDBusUnixFileDescriptor>

// systemd-logind's sleep inhibitor on the system bus: while the file descriptor it hands out stays
// open, the system does not suspend (a closed laptop lid excepted, which logind by default does
// not let an inhibitor hold up). Closing the descriptor lets go; so does the end of the process.
class LogindInhibitor : public BusInhibitor
{
    Q_OBJECT

public:
    // `why` is shown by the desktop and by `systemd-inhibit --list`.
    LogindInhibitor(std::optional<QDBusConnection> bus, QString why,
                    std::chrono::milliseconds bound, QObject* parent = nullptr);

    QString service() const override;

protected:
    QDBusMessage inhibitCall() const override;
    bool keep(const QDBusMessage& answer) override;
    void letGo() override;

private:
    QString m_why;
    QDBusUnixFileDescriptor m_descriptor;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The built program run as from a script, with no display: what it printed and told, and how it
// ended (exitCode -1 when it did not end by itself within the time).
struct ProgramRun {
    int exitCode = -1;
    QByteArray printed;
    QString told;

    static ProgramRun of(const QString& program, const QStringList& arguments, int timeoutMs);
};

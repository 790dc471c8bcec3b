#pragma once

#include <QString>
#include <chrono>

class QDBusError;

// What a failed call on a bus means to the user, in their words: the service is not there, the
// bus is not, the policy said no, or no answer came within `bound`.
namespace BusFailure
{

QString describe(const QDBusError& error, const QString& service, std::chrono::milliseconds bound);

} // namespace BusFailure

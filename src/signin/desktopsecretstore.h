#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The password key's entry in the desktop's secret store (the Secret Service, through libsecret).
namespace DesktopSecretStore
{

// Whether there is a session bus to ask at all. Without one libsecret would fall back to
// autolaunching a bus of its own; asking only a bus that is already there keeps every call quick.
bool reachable();

// The stored entry; nullopt when there is none or the secret store does not answer.
std::optional<QByteArray> lookup();

// Stores the entry, replacing an older one; false when the secret store does not take it
// (no secret store, a locked one whose unlocking the user declined).
bool store(const QByteArray& entry);

} // namespace DesktopSecretStore

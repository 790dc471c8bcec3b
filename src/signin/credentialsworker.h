#pragma once

#include "credentialsfile.h"

#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

// Reads and writes the remembered-credentials file away from the window's thread: the password
// key's secret store may take as long to answer as it takes the user to unlock it. The jobs run
// one at a time in the order they were asked for, so two writes never race over the key or the
// file. Each works on its own copy of the file object. Quitting waits for none of them: a job
// stuck on the secret store must not keep the program from ending, and a write cut short leaves
// the file as it was.
namespace CredentialsWorker
{

// CredentialsFile::readBindingTo(`originOfUnbound`); nullopt when the read has not finished within
// `bound` (the secret store that keeps the key may wait for an unlock that never comes): it then
// goes on unawaited. Binding an old entry within the read keeps it in its turn among the writes.
QCoro::Task<std::optional<Credentials>> read(CredentialsFile file, QString originOfUnbound,
                                             std::chrono::milliseconds bound);

// nullopt when the write has not finished within `bound`: it then goes on to its end unawaited,
// and whoever waited is free to go on.
QCoro::Task<std::optional<WriteResult>> write(CredentialsFile file, QString userName,
                                              QString password, QString origin,
                                              std::chrono::milliseconds bound);

} // namespace CredentialsWorker

#pragma once

#include <QString>
#include <QtGlobal>

// The engine's render processes, as the system sees them.
namespace RenderProcess
{

// Whether `pid` is a process of the engine that this program started: it runs the engine's
// process program, and this program is among its ancestors.
bool isEngineRenderer(qint64 pid);

// Whether a process's program, as its /proc/PID/exe link names it, is the engine's process
// program. The link names a program replaced on disk since it started with " (deleted)" after
// its path: an upgrade during a long run does that.
bool isEngineProgram(const QString& executableLink);

// Kills `pid` if it is one of the engine's render processes; true only when the signal was sent.
bool end(qint64 pid);

} // namespace RenderProcess

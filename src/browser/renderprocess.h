#pragma once

#include <QtGlobal>

// The engine's render processes, as the system sees them.
namespace RenderProcess
{

// Whether `pid` is a process of the engine that this program started: it runs the engine's
// process program, and this program is among its ancestors.
bool isEngineRenderer(qint64 pid);

} // namespace RenderProcess

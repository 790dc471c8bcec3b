#pragma once

// The engine and the toolkit talk on standard error as they start: the graphics they found, the
// engine's switches, the sandbox. A command that prints an answer keeps them quiet.
class EngineMessages
{
public:
    // Before the application object exists. Qt's logging rules (QT_LOGGING_RULES,
    // QT_LOGGING_CONF) still say what shows; the program's own errors never pass through here.
    static void keepQuiet();
};

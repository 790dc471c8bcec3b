#pragma once

#include <QStringList>

// What the process and the engine need before the application object exists.
class EngineSetup
{
public:
    // Turns off core dumps, which would write pages, cookies and typed passwords to the disk;
    // shares GL contexts as the engine requires; keeps the engine closed to debuggers; and turns
    // off Chromium's throttling of pages it considers in the background, so a lesson left alone
    // keeps its timers and media going.
    static void beforeApplication();

    // The engine's switches less those that would open it to a debugger: a debugging port, pipe
    // or address, the origins allowed to debug, and developer tools opened on every page.
    static QStringList withoutRemoteDebugging(const QStringList& switches);
};

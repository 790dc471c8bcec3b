#pragma once

// What the engine needs before the application object exists.
class EngineSetup
{
public:
    // Shares GL contexts as the engine requires, and turns off Chromium's throttling of pages it
    // considers in the background, so a lesson left alone keeps its timers and media going.
    static void beforeApplication();
};

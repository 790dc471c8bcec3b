#pragma once

#include <QtGlobal>

class BrowserView;

// For the start-up benchmark: with OMBRIX_STARTUP_MARKS=1 in its environment, the program prints
// "window-shown MS" and "home-loaded MS" to standard error, in milliseconds since its process
// started, when its window has been shown and when the home view's page has loaded, and then
// quits.
namespace StartupMarks
{

bool requested();
// Call right after the window is shown, with its home view.
void watch(const BrowserView* homeView);

// What the marks are made of, for programs compared with this one.
qint64 msSinceProcessStart();
void print(const char* mark);

} // namespace StartupMarks

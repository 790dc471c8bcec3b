#pragma once

#include <QDeadlineTimer>
#include <functional>

class PortalFixture;

// Lets the event loop run until `condition` holds; false when `deadline` expires first.
bool waitUntil(const std::function<bool()>& condition, QDeadlineTimer deadline);
// Opens a lesson in view 2 and waits for its first chapter, `padBytes` of mark-up longer than
// a plain one. A long chapter can take the engine longer than the tests' page loads may.
void openLesson(PortalFixture& f, int chapters, int padBytes);

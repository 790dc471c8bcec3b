#pragma once

class PortalFixture;

// Opens a lesson in view 2 and waits for its first chapter, `padBytes` of mark-up longer than
// a plain one. A long chapter can take the engine longer than the tests' page loads may.
void openLesson(PortalFixture& f, int chapters, int padBytes);

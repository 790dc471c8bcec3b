#pragma once

#include <QUrl>

namespace fixture
{
class PortalFixture;
}

// Opens a lesson in view 2 and waits for its first chapter, `padBytes` of mark-up longer than
// a plain one; lessons of another course are another lesson to the portal. A long chapter can
// take the engine longer than the tests' page loads may. Answers the lesson's address.
QUrl openLesson(fixture::PortalFixture& f, int chapters, int padBytes, int course = 0);

// Quits the application once its standard input is closed: how a benchmark ends a child program
// it started, leaving the child to clean up after itself.
void quitWhenInputCloses();

class QWidget;

// Where a window's views lie, as one word: the window's size, then each view's rectangle in the
// window and whether it is shown, in the order given (bottom first: a view created later lies
// over those before it). The floor takes it to open its views where the program's are.
QString viewPlacement(const QWidget* window, const QList<const QWidget*>& views);

// Sizes `window` and places `views` in it, shown or hidden, as `placement` says; false if it
// names another number of views or is no placement.
bool placeViews(QWidget* window, const QList<QWidget*>& views, const QString& placement);

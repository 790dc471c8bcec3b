#pragma once

#include <QList>
#include <qcoro/qcorotask.h>

class BrowserPage;

// How the load of one of a page's frames stands, seen from the top document: for a page whose
// frame reports nothing of its own.
class FrameLoad
{
public:
    enum class State {
        Unanswered, // the page gave no answer
        Absent,     // the page has no such frame
        Loading,    // its document is not complete yet
        // Its document cannot be read from the top (the engine's error page, another origin) or
        // came with an HTTP error status where the engine tells it.
        Failed,
        Loaded,
    };

    // The state of the frame that `framePath` leads to from the top document (see
    // BrowserPage::documentComplete).
    static QCoro::Task<State> ask(BrowserPage* page, QList<int> framePath);
};

#pragma once

#include "portalwords.h"

#include <qcoro/qcorotask.h>

class BrowserPage;

// The lesson's video and audio at one tick, read in the lesson's frame and the controls' frame
// and the frames inside them (see lessonmedia.js): how many there are to wait for, how many played
// to their end in this chapter, whether one cannot play, and how far they went since the last
// look. Through this world's own view of each element, so a page cannot make them seem ended.
// Asked with `resume`, it plays again what stands paused before its end, at the page's own rate
// and position.
class LessonMedia
{
public:
    // How long a medium may stay without any data before it counts as one that cannot play.
    static constexpr std::chrono::seconds loadBound{30};

    struct Answer {
        bool read = false; // false: not loaded, its frame unreadable, or no answer in time
        int media = 0;     // with a finite duration, or one on its way
        int done = 0;      // of those, played in this chapter to within a second of the end
        bool failing = false;
        bool moved = false; // one went forward since the last look
        double playedSeconds = 0;
        // Of the first medium not done, else of the last one.
        double position = 0;
        double duration = 0;

        // The chapter may be left: every medium done, or none to wait for.
        bool allowsNextChapter() const { return !failing && done == media; }
    };

    static QCoro::Task<Answer> ask(BrowserPage* studyPage, PortalWords words, bool resume);
};

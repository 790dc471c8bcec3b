#pragma once

#include "lessontitles.h"
#include "portalwords.h"

#include <qcoro/qcorotask.h>

class BrowserPage;

// One look at the lesson that keeps it going, in a single run inside the study view's page: the
// lesson frame's body mark-up is read once; then, in this order, the next-chapter link is pressed
// when the mark-up holds its text, the restart prompt answered (by a click on the element just
// before its link) when it holds the restart text, and the continue link pressed when it holds
// the continue text. The prompts are left alone while their box is hidden. A press clicks the
// first link whose whole text is the link text. Texts compare as TextMatch compares them: blanks
// around them and case do not count. A next-chapter or continue control named in the words is
// pressed instead while it is shown, in the frame the words give for the controls, which the
// prompts' box does not hold back (see elementfinder.js).
class LessonTick
{
public:
    // What became of one of the three things a tick looks for.
    enum class Step {
        Absent,          // its text is not in the mark-up, or its named control is not shown
        Pressed,         // clicked
        PromptBoxHidden, // shown, but the prompts' box says it is hidden
        LinkMissing,     // shown, but no link has the whole text
        Failed,  // the click could not be made, the control's frame could not be read or its
                 // selector is one the page engine refuses
        Waiting, // the next-chapter control is there, held back as asked
    };

    enum class Reading {
        Read,
        NotLoaded, // the page is loading: it was not asked
        // The lesson document was pressed moments ago and left alone: what the press asked for is
        // on its way.
        PressedMomentsAgo,
        Unreadable, // no lesson frame, a frame of another origin, or no answer from the page in
                    // time (a run that starts too late does nothing)
    };

    struct Answer {
        Reading reading = Reading::NotLoaded;
        Step nextChapter = Step::Absent;
        Step restartPrompt = Step::Absent;
        Step continuePrompt = Step::Absent;
        // Read just before the first press; empty when nothing was pressed.
        LessonTitles titles;
    };

    // With `holdNextChapter` the next-chapter link is left alone: the chapter is not done yet.
    static QCoro::Task<Answer> ask(BrowserPage* studyPage, PortalWords words,
                                   bool holdNextChapter = false);
};

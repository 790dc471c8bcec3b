#pragma once

#include "checkproposal.h"
#include "placefinding.h"
#include "portalwords.h"

#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class BrowserPage;

// What the lesson shows of what the study presses, read for the check of the portal without
// changing anything, and found as the study finds it: the next chapter's link by its text in the
// lesson, or its control where one is set, in the control frame. The lesson is the document of the
// lesson frame, or the page itself when there is none or the page lacks it. A lesson with video
// or audio whose next chapter's control is there at its load is one to wait for its media in:
// unless the study already does, advanceWhen=mediaEnded is proposed.
class LessonPageCheck
{
public:
    struct Answer {
        // False while the page or the lesson is still loading.
        bool settled = false;
        int frameCount = 0;
        // A lesson of another origin cannot be read: then nothing below is known.
        bool readable = false;
        PlaceFinding nextChapter = PlaceFinding::Missing;
        // The lesson's first link texts, as many as CheckReading allows.
        QStringList linkTexts;
        // Whether the mark-up shows the prompt now.
        bool showsRestartPrompt = false;
        bool showsContinuePrompt = false;
        // Video or audio with a source, in the lesson's or the controls' frame or a frame inside.
        bool showsMedia = false;
        // For what was not found, from the page's and its frames' visible elements.
        QList<CheckProposal> proposals;
    };

    // nullopt when the page gave no answer. `advancesAfterMedia`: whether the study waits for the
    // media already (advanceWhen).
    static QCoro::Task<std::optional<Answer>> ask(BrowserPage* lessonPage, PortalWords words,
                                                  bool advancesAfterMedia);
};

#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class BrowserPage;

// What names the lesson being studied: the title of the study view's top document (the lesson),
// the title of its first frame's document (the chapter) and the top-level address.
struct LessonTitles {
    QString lesson;
    QString chapter;
    QString address;

    // Titles the page cannot give (a frame not loaded, a frame of another origin, a page that
    // does not answer) are empty strings.
    static QCoro::Task<LessonTitles> read(BrowserPage* studyPage);
};

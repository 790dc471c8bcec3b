#pragma once

#include <QString>

// What names the lesson being studied: the title of the study view's top document (the lesson),
// the title of its lesson frame's document (the chapter) and the top-level address. Titles the
// page cannot give (a frame not loaded, a frame of another origin) are empty strings.
struct LessonTitles {
    QString lesson;
    QString chapter;
    QString address;
};

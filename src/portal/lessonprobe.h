#pragma once

#include "lessontitles.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class BrowserPage;

// Looks for marker texts in the lesson: the mark-up of the body of the first frame of the study
// view's page. While the page is loading, or when it cannot be read, the answer is false.
class LessonProbe : public QObject
{
    Q_OBJECT

public:
    explicit LessonProbe(BrowserPage* studyPage, QObject* parent = nullptr);

    QCoro::Task<bool> contains(QString marker);
    // The titles of the lesson and its chapter as the page shows them now.
    QCoro::Task<LessonTitles> titles();

private:
    BrowserPage* m_studyPage;
};

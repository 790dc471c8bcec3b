#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

class BrowserPage;

// The clicks that keep a lesson going, each one walk of the lesson document (the first frame of
// the study view's page). Each answers whether it clicked; a page problem ends it quietly.
class LessonActions : public QObject
{
    Q_OBJECT

public:
    explicit LessonActions(BrowserPage* studyPage, QObject* parent = nullptr);

    // Clicks the next-chapter link.
    QCoro::Task<bool> clickNextChapter();
    // Answers the restart prompt by clicking the element just before its "重新学习" link.
    QCoro::Task<bool> answerRestartPrompt();
    // Clicks the "继续学习" link.
    QCoro::Task<bool> clickContinue();

private:
    QCoro::Task<bool> clickLessonLink(QString linkText, int offset, bool respectPromptBox);

    BrowserPage* m_studyPage;
};

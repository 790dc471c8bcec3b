#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

class BrowserView;

// The clicks that keep a lesson going, each one walk of the lesson document (the first frame
// of view 2's page). Each answers whether it clicked; a page problem ends it quietly.
class PageActions : public QObject
{
    Q_OBJECT

public:
    explicit PageActions(BrowserView* webBrowser2, QObject* parent = nullptr);

    // Clicks the next-chapter link.
    QCoro::Task<bool> Command40_Click();
    // Answers the restart prompt by clicking the element just before its "重新学习" link.
    QCoro::Task<bool> Command42_Click();
    // Clicks the "继续学习" link.
    QCoro::Task<bool> Command43_Click();

private:
    QCoro::Task<bool> clickLessonLink(QString linkText, int offset, bool respectPromptBox);

    BrowserView* m_webBrowser2;
};

#pragma once

#include <QList>
#include <QUrl>
#include <qcoro/qcorotask.h>

class BrowserPage;

// The element of a page that holds a frame, as the page's own documents see it.
class FrameElement
{
public:
    // The address the frame's element was given (its src), for the frame that `framePath` leads
    // to from the top document (see BrowserPage::documentComplete); empty when the documents on
    // the way cannot be read, the element has none, or the page does not answer.
    static QCoro::Task<QUrl> address(BrowserPage* page, QList<int> framePath);
};

#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class BrowserPage;

// The text of the body of a page; the empty string when it cannot be read.
class BodyText
{
public:
    static QCoro::Task<QString> ask(BrowserPage* page);
};

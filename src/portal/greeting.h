#pragma once

#include "portalwords.h"

#include <qcoro/qcorotask.h>

class BrowserPage;

// Whether the study view's page greets a signed-in user, judged from the text of its body, in
// which the greeting is looked for as TextMatch looks for a text.
class Greeting
{
public:
    static QCoro::Task<bool> ask(BrowserPage* studyPage, PortalWords words);
};

/*
 * Searches the page's body text for the greeting words, matching case exactly.
 */
#include "greeting.h"

#include "bodytext.h"

QCoro::Task<bool> Greeting::ask(BrowserPage* studyPage, PortalWords words)
{
    const QString text = co_await BodyText::ask(studyPage);
    co_return text.contains(words.greetingText, Qt::CaseSensitive);
}

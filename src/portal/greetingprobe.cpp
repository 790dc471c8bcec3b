/*
 * Fetches the page's body text by script and searches it for the greeting marker, matching case
 * exactly.
 */
#include "greetingprobe.h"

#include "browser/pagescript.h"
#include "portalmarkers.h"

GreetingProbe::GreetingProbe(BrowserPage* studyPage, QObject* parent)
    : QObject(parent), m_studyPage(studyPage)
{
}

QCoro::Task<bool> GreetingProbe::isShown()
{
    const QString text = co_await bodyText(m_studyPage);
    co_return text.contains(PortalMarkers::greeting, Qt::CaseSensitive);
}

QCoro::Task<QString> GreetingProbe::bodyText(BrowserPage* page)
{
    const QVariant text = co_await PageScript::call(page, QStringLiteral(":/portal/bodytext.js"));
    // The type is checked first, as toString() would also turn a number into text.
    co_return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

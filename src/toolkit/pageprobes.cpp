/*
 * Reads text out of pages by script and searches it for marker texts. Both readers end in read(),
 * and the two tests store what they read in m_pageText before they search it.
 */
#include "pageprobes.h"

#include "browser/browserview.h"
#include "browser/pagescript.h"

namespace
{
const QString frameMarkupScript = QStringLiteral(":/toolkit/framemarkup.js");
const QString bodyTextScript = QStringLiteral(":/toolkit/bodytext.js");
const QString greeting = QStringLiteral("您好");
} // namespace

PageProbes::PageProbes(BrowserView* webBrowser2, QObject* parent)
    : QObject(parent), m_webBrowser2(webBrowser2)
{
}

QCoro::Task<QString> PageProbes::getWebContent2(BrowserView* view)
{
    if (view->readyState() != BrowserView::Complete)
        co_return QString();
    co_return co_await read(m_webBrowser2, frameMarkupScript);
}

QCoro::Task<QString> PageProbes::getWebContent3(BrowserView* view)
{
    // Not a coroutine itself: it hands on the task of read() for the caller to await.
    return read(view, bodyTextScript);
}

QCoro::Task<bool> PageProbes::GreetingShown()
{
    m_pageText = co_await getWebContent3(m_webBrowser2);
    co_return m_pageText.contains(greeting, Qt::CaseSensitive);
}

QCoro::Task<bool> PageProbes::PageContains(QString text)
{
    m_pageText = co_await getWebContent2(m_webBrowser2);
    co_return m_pageText.contains(text, Qt::CaseSensitive);
}

// `script` is taken by value, so the coroutine keeps its own copy while it is suspended.
QCoro::Task<QString> PageProbes::read(BrowserView* view, QString script)
{
    const QVariant text = co_await PageScript::call(view->page(), script);
    // Checked by type because toString() would turn a number into its digits.
    co_return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

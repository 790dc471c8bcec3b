#include "browserview.h"

#include "browserpage.h"

BrowserView::BrowserView(const QString& objectName, QWebEngineProfile* profile, QWidget* parent)
    : QWebEngineView(parent), m_page(new BrowserPage(profile, this))
{
    setObjectName(objectName);
    setPage(m_page);
}

bool BrowserView::isLoaded() const
{
    return m_page->isLoaded();
}

void BrowserView::setSilent(bool silent)
{
    m_page->setSilent(silent);
}

void BrowserView::setNewWindowHandler(
    std::function<BrowserView*(const BrowserPage::NewWindow&)> handler)
{
    m_page->setNewWindowHandler(
        [handler = std::move(handler)](const BrowserPage::NewWindow& window) -> QWebEnginePage* {
            BrowserView* target = handler(window);
            return target ? target->page() : nullptr;
        });
}

// A lesson left alone must not see itself hidden: many portals pause their players when the
// page reports itself hidden. So a view that is hidden, or whose window is minimised or hidden,
// does not pass that on to its page.
void BrowserView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

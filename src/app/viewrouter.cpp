#include "viewrouter.h"

#include "browser/browserview.h"
#include "browser/webaddress.h"
#include "portal/signedinlink.h"

ViewRouter::ViewRouter(BrowserView* homeView, BrowserView* studyView, BrowserView* popupView,
                       QObject* parent)
    : QObject(parent), m_homeView(homeView), m_studyView(studyView), m_popupView(popupView)
{
    // The portal's home page shows the signed-in link in a frame that may reload every few
    // seconds: it reports its top document alone and tells of the link only when that changes.
    homeView->browserPage()->setDocumentReports(BrowserPage::DocumentReports::TopDocument);
    SignedInLink::watch(homeView->browserPage(), PortalWords());
    connect(homeView->browserPage(), &BrowserPage::watchAnswered, this,
            [this](const QVariant& shown) {
                if (shown.toBool())
                    emit signedInShown();
            });
    connect(homeView->browserPage(), &BrowserPage::windowClosing, this,
            &ViewRouter::onHomePageClosing);
    connect(studyView->browserPage(), &BrowserPage::documentComplete, this,
            &ViewRouter::showStudyView);
    homeView->setNewWindowHandler(
        [this](const BrowserPage::NewWindow& window) { return windowForHomePage(window); });
    studyView->setNewWindowHandler(
        [this](const BrowserPage::NewWindow&) { return windowForStudyPage(); });
    popupView->setNewWindowHandler(
        [this](const BrowserPage::NewWindow& window) { return windowForPopupPage(window); });
}

void ViewRouter::setWords(const PortalWords& words)
{
    SignedInLink::watch(m_homeView->browserPage(), words);
}

// A portal's session-timeout script in the home page, hidden under the lesson, would end hours of
// study; and a page of another origin that the home view came to show is not the portal's.
void ViewRouter::onHomePageClosing()
{
    if (m_studyStarted)
        emit closeRefused();
    else if (WebAddress::isSameOrigin(m_homeView->url(), m_homeUrl))
        emit closeRequested();
}

BrowserView* ViewRouter::windowForHomePage(const BrowserPage::NewWindow& window)
{
    return mayReplaceLesson(window) ? m_studyView : nullptr;
}

// A document of the study view's own brings it back over a window it had opened.
void ViewRouter::showStudyView()
{
    m_popupView->hide();
    m_studyView->show();
}

BrowserView* ViewRouter::windowForStudyPage()
{
    m_popupView->show();
    return m_popupView;
}

BrowserView* ViewRouter::windowForPopupPage(const BrowserPage::NewWindow& window)
{
    if (!mayReplaceLesson(window))
        return nullptr;
    m_studyView->show();
    m_popupView->hide();
    return m_studyView;
}

bool ViewRouter::mayReplaceLesson(const BrowserPage::NewWindow& window)
{
    if (!m_studyStarted || window.userInitiated)
        return true;
    emit windowRefused(window.url);
    return false;
}

#include "viewrouter.h"

#include "browser/browserpage.h"
#include "browser/browserview.h"
#include "portal/signedinlink.h"

ViewRouter::ViewRouter(BrowserView* homeView, BrowserView* studyView, BrowserView* popupView,
                       QObject* parent)
    : QObject(parent), m_homeView(homeView), m_studyView(studyView), m_popupView(popupView)
{
    connect(homeView->browserPage(), &BrowserPage::documentComplete, this,
            [this] { detectSignedIn(); });
    connect(homeView->browserPage(), &BrowserPage::windowClosing, this,
            &ViewRouter::closeRequested);
    connect(studyView->browserPage(), &BrowserPage::documentComplete, this,
            &ViewRouter::showStudyView);
    homeView->setNewWindowHandler([this] { return windowForHomePage(); });
    studyView->setNewWindowHandler([this] { return windowForStudyPage(); });
    popupView->setNewWindowHandler([this] { return windowForPopupPage(); });
}

QCoro::Task<> ViewRouter::detectSignedIn()
{
    const bool shown = co_await SignedInLink::isShown(m_homeView->browserPage());
    if (shown)
        emit signedInShown();
}

BrowserView* ViewRouter::windowForHomePage()
{
    return m_studyView;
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

BrowserView* ViewRouter::windowForPopupPage()
{
    m_studyView->show();
    m_popupView->hide();
    return m_studyView;
}

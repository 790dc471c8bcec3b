#pragma once

#include "browser/browserpage.h"
#include "portal/portalwords.h"

#include <QObject>
#include <QUrl>

class BrowserView;

// Decides what the three views' events mean for the window: which view a page's new window opens
// in and which view is then shown, when the home page shows the user signed in, and when the home
// page may close the window. Once continuous study has started, no page ends or derails it: the
// window stays open whatever a page asks, and a window that the home view or the popup view opens
// without a person's click, which would replace the lesson, is refused.
class ViewRouter : public QObject
{
    Q_OBJECT

public:
    ViewRouter(BrowserView* homeView, BrowserView* studyView, BrowserView* popupView,
               QObject* parent = nullptr);

    // Only a page of the home address's origin may close the window.
    void setHomeUrl(const QUrl& homeUrl) { m_homeUrl = homeUrl; }
    // The signed-in link and its frame, by the portal's words.
    void setWords(const PortalWords& words);
    void setStudyStarted(bool started) { m_studyStarted = started; }

signals:
    // The home page came to show the link to the user's study courses: once for each document
    // that shows it, and again each time it shows it after it had gone.
    void signedInShown();
    // The home page closed its window: the program ends.
    void closeRequested();
    // A page asked to close the window while the study runs; the window stays.
    void closeRefused();
    // A page opened a window by itself that would have replaced the lesson.
    void windowRefused(const QUrl& url);

private:
    void onHomePageClosing();
    BrowserView* windowForHomePage(const BrowserPage::NewWindow& window);
    void showStudyView();
    BrowserView* windowForStudyPage();
    BrowserView* windowForPopupPage(const BrowserPage::NewWindow& window);
    bool mayReplaceLesson(const BrowserPage::NewWindow& window);

    BrowserView* m_homeView;
    BrowserView* m_studyView;
    BrowserView* m_popupView;
    QUrl m_homeUrl;
    bool m_studyStarted = false;
};

#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

class BrowserView;

// Decides what the three views' events mean for the window: which view a page's new window opens
// in and which view is then shown, when the home page shows the user signed in, and when the home
// page closes the window.
class ViewRouter : public QObject
{
    Q_OBJECT

public:
    ViewRouter(BrowserView* homeView, BrowserView* studyView, BrowserView* popupView,
               QObject* parent = nullptr);

signals:
    // The home page shows the link to the user's study courses.
    void signedInShown();
    // The home page closed its window: the program ends.
    void closeRequested();

private:
    QCoro::Task<> detectSignedIn();
    BrowserView* windowForHomePage();
    void showStudyView();
    BrowserView* windowForStudyPage();
    BrowserView* windowForPopupPage();

    BrowserView* m_homeView;
    BrowserView* m_studyView;
    BrowserView* m_popupView;
};

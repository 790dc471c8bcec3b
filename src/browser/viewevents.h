#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

class BrowserView;
class QAbstractButton;
class QWidget;

// The window's handlers of its three views' events: signed-in detection, the routing of new
// windows between the views, which view is shown, and ending the program when the home page
// closes its window.
class ViewEvents : public QObject
{
    Q_OBJECT

public:
    struct Controls {
        QWidget* window;
        BrowserView* webBrowser1;
        BrowserView* webBrowser2;
        BrowserView* webBrowser3;
        QAbstractButton* command2;
        QAbstractButton* command3;
    };

    explicit ViewEvents(const Controls& controls, QObject* parent = nullptr);

    QCoro::Task<> WebBrowser1_DocumentComplete();
    BrowserView* WebBrowser1_NewWindow2();
    void WebBrowser1_WindowClosing();
    void WebBrowser2_DocumentComplete();
    BrowserView* WebBrowser2_NewWindow2();
    BrowserView* WebBrowser3_NewWindow2();

private:
    Controls m_controls;
};

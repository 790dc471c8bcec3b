/*
 * Routes windows among three views and keeps the buttons and visibility in step with their pages.
 * A window opened from the first or third view lands in the second, one opened from the second
 * lands in the third, and the second and third take turns on screen.
 */
#include "viewevents.h"

#include "browserview.h"
#include "pagescript.h"

#include <QAbstractButton>

namespace
{
const QString signedInLinkScript = QStringLiteral(":/browser/signedinlink.js");
const QString studyCoursesMarker = QStringLiteral("学习课程");
} // namespace

ViewEvents::ViewEvents(const Controls& controls, QObject* parent)
    : QObject(parent), m_controls(controls)
{
    BrowserView* view1 = m_controls.webBrowser1;
    BrowserView* view2 = m_controls.webBrowser2;
    BrowserView* view3 = m_controls.webBrowser3;
    // The lambda drops the returned task; a QCoro task starts when called and runs on without its
    // handle.
    connect(view1, &BrowserView::documentComplete, this,
            [this] { WebBrowser1_DocumentComplete(); });
    connect(view1, &BrowserView::windowClosing, this, &ViewEvents::WebBrowser1_WindowClosing);
    connect(view2, &BrowserView::documentComplete, this, &ViewEvents::WebBrowser2_DocumentComplete);
    view1->setNewWindowHandler([this] { return WebBrowser1_NewWindow2(); });
    view2->setNewWindowHandler([this] { return WebBrowser2_NewWindow2(); });
    view3->setNewWindowHandler([this] { return WebBrowser3_NewWindow2(); });
}

QCoro::Task<> ViewEvents::WebBrowser1_DocumentComplete()
{
    QJsonArray arguments;
    arguments.append(studyCoursesMarker);
    const QVariant signedIn =
        co_await PageScript::call(m_controls.webBrowser1->page(), signedInLinkScript, arguments);
    // An invalid answer, from a failed script or a silent page, converts to false and leaves both
    // buttons as they were.
    if (signedIn.toBool()) {
        m_controls.command2->setEnabled(true);
        m_controls.command3->setEnabled(false);
    }
}

BrowserView* ViewEvents::WebBrowser1_NewWindow2()
{
    // Not shown here: the second view appears when its document completes.
    return m_controls.webBrowser2;
}

void ViewEvents::WebBrowser1_WindowClosing()
{
    m_controls.window->close();
}

void ViewEvents::WebBrowser2_DocumentComplete()
{
    m_controls.webBrowser3->hide();
    m_controls.webBrowser2->show();
}

BrowserView* ViewEvents::WebBrowser2_NewWindow2()
{
    m_controls.webBrowser3->show();
    return m_controls.webBrowser3;
}

BrowserView* ViewEvents::WebBrowser3_NewWindow2()
{
    // The third view gives way at once, without waiting for the new document to complete.
    m_controls.webBrowser2->show();
    m_controls.webBrowser3->hide();
    return m_controls.webBrowser2;
}

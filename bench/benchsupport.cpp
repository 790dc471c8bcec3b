#include "benchsupport.h"

#include "browser/browserview.h"
#include "portalfixture.h"

#include <QTest>

bool waitUntil(const std::function<bool()>& condition, QDeadlineTimer deadline)
{
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

void openLesson(PortalFixture& f, int chapters, int padBytes)
{
    BrowserView* view = f.form().webBrowser2();
    const QUrl lesson =
        f.portal().mainUrl(QStringLiteral("/lesson/?count=%1&pad=%2").arg(chapters).arg(padBytes));
    view->Navigate(lesson);
    const QVariant loaded = lesson.toString(QUrl::FullyEncoded) + QStringLiteral(" complete");
    const bool opened = waitUntil(
        [view, loaded] {
            return view->readyState() == BrowserView::Complete &&
                   evaluate(view, QStringLiteral("location.href + ' ' + "
                                                 "window.frames[0].document.readyState")) == loaded;
        },
        QDeadlineTimer(120000));
    if (!opened)
        qFatal("timed out waiting until the lesson and its chapter frame have loaded");
}

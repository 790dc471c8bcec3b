#include "benchsupport.h"

#include "portalfixture.h"

void openLesson(PortalFixture& f, int chapters, int padBytes)
{
    const QUrl lesson =
        f.portal().mainUrl(QStringLiteral("/lesson/?count=%1&pad=%2").arg(chapters).arg(padBytes));
    if (!loadLesson(f.window().studyView(), lesson, 120000))
        qFatal("timed out waiting until the lesson and its chapter frame have loaded");
}

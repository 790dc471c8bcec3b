#include "benchsupport.h"

#include "portalfixture.h"

using namespace fixture;

QUrl openLesson(PortalFixture& f, int chapters, int padBytes, int course)
{
    const QUrl lesson = f.portal().mainUrl(QStringLiteral("/lesson/?count=%1&pad=%2&course=%3")
                                               .arg(chapters)
                                               .arg(padBytes)
                                               .arg(course));
    if (!loadLesson(f.window().studyView(), lesson, 120000))
        qFatal("timed out waiting until the lesson and its chapter frame have loaded");
    return lesson;
}

#include "benchsupport.h"

#include "portalfixture.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <unistd.h>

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

void quitWhenInputCloses()
{
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, qApp, [input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) > 0)
            return;
        input->setEnabled(false);
        QCoreApplication::quit();
    });
}

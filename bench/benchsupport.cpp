#include "benchsupport.h"

#include "portalfixture.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <optional>
#include <unistd.h>

using namespace fixture;

QUrl openLesson(PortalFixture& f, int chapters, int padBytes, int course)
{
    const QUrl lesson = f.portal().mainUrl(QStringLiteral("/lesson/?count=%1&pad=%2&course=%3")
                                               .arg(chapters)
                                               .arg(padBytes)
                                               .arg(course));
    if (!loadLesson(f.studyView(), lesson, 120000))
        qFatal("timed out waiting until the lesson and its chapter frame have loaded");
    return lesson;
}

void quitWhenInputCloses()
{
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    // Reading takes the waiting bytes away so that they do not wake the notifier again; end of
    // input and a failed read both lead on to quitting.
    QObject::connect(input, &QSocketNotifier::activated, qApp, [input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) > 0)
            return;
        // A closed input stays readable, so the notifier would otherwise keep firing until the
        // event loop ends.
        input->setEnabled(false);
        QCoreApplication::quit();
    });
}

namespace
{

QString numbers(const QList<int>& values)
{
    QStringList words;
    for (const int value : values)
        words << QString::number(value);
    return words.join(u',');
}

std::optional<QList<int>> numbersIn(const QString& word, qsizetype count)
{
    const QStringList words = word.split(u',');
    if (words.size() != count)
        return std::nullopt;
    QList<int> values;
    for (const QString& number : words) {
        bool isNumber = false;
        values << number.toInt(&isNumber);
        if (!isNumber)
            return std::nullopt;
    }
    return values;
}

} // namespace

QString viewPlacement(const QWidget* window, const QList<const QWidget*>& views)
{
    // A 1008 by 700 window whose only view is shown over its left half gives
    // "1008,700;0,0,504,700,1".
    QStringList words{numbers({window->width(), window->height()})};
    for (const QWidget* view : views) {
        const QRect rect(view->mapTo(window, QPoint(0, 0)), view->size());
        // A view counts as visible only while its window is shown too, so the window must be on
        // screen by now.
        words << numbers({rect.x(), rect.y(), rect.width(), rect.height(), view->isVisible()});
    }
    return words.join(u';');
}

bool placeViews(QWidget* window, const QList<QWidget*>& views, const QString& placement)
{
    const QStringList words = placement.split(u';');
    // The window's size comes first, so three views need four words.
    if (words.size() != views.size() + 1)
        return false;
    const std::optional<QList<int>> size = numbersIn(words.first(), 2);
    if (!size)
        return false;
    window->resize(size->at(0), size->at(1));
    for (qsizetype i = 0; i < views.size(); ++i) {
        const std::optional<QList<int>> place = numbersIn(words.at(i + 1), 5);
        if (!place)
            return false;
        // Geometry counts from a widget's parent, so the rectangles fit only views that are direct
        // children of the window.
        views[i]->setGeometry(place->at(0), place->at(1), place->at(2), place->at(3));
        views[i]->setVisible(place->at(4) != 0);
    }
    return true;
}

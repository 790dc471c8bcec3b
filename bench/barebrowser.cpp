// The yardstick for the program's start-up: a bare window of three browser views that loads the
// home page in the first and the login page in the second, printing the same marks as
// `ombrix` with OMBRIX_STARTUP_MARKS=1 (see src/app/startupmarks.h), then quitting.
// Usage: ombrix-bench-bare HOME_URL LOGIN_URL

#include "program/startupmarks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWebEngineView>
#include <array>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: ombrix-bench-bare HOME_URL LOGIN_URL\n", stderr);
        return 2;
    }
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    std::array<QWebEngineView*, 3> views{};
    for (QWebEngineView*& view : views) {
        view = new QWebEngineView(&window);
        layout->addWidget(view);
    }
    QObject::connect(views[0], &QWebEngineView::loadFinished, &app, [](bool ok) {
        if (!ok)
            return;
        StartupMarks::print("home-loaded");
        QCoreApplication::quit();
    });
    views[0]->load(QUrl(arguments.at(1)));
    views[1]->load(QUrl(arguments.at(2)));
    window.resize(1008, 700);
    window.show();
    StartupMarks::print("window-shown");
    return QApplication::exec();
}

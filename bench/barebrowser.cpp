// The yardsticks the benchmarks hold the program against, each a bare window of three browser
// views:
//   ombrix-bench-bare HOME_URL LOGIN_URL
//     start-up: loads the home page in the first view and the login page in the second, printing
//     the same marks as `ombrix` with OMBRIX_STARTUP_MARKS=1 (see src/app/startupmarks.h), then
//     quits;
//   ombrix-bench-bare --study HOME_URL LESSON_URL
//     study: with the program's engine switches, loads the home page in the first view and the
//     lesson in the second, then clicks the lesson frame's next-chapter link every 5 s with one
//     in-page script, printing "studying" once the lesson has loaded; runs until its standard
//     input closes.

#include "benchsupport.h"
#include "browser/enginesetup.h"
#include "program/startupmarks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <array>
#include <cstdio>

namespace
{

constexpr int clickIntervalMs = 5000;

const char* const clickNextChapter = R"((function () {
    try {
        const links = window.frames[0].document.getElementsByTagName("a");
        for (let i = 0; i < links.length; i++) {
            if (links[i].textContent === "进入下一章节") {
                links[i].click();
                return;
            }
        }
    } catch (e) {
    }
})())";

int usage()
{
    std::fputs("usage: ombrix-bench-bare HOME_URL LOGIN_URL\n"
               "       ombrix-bench-bare --study HOME_URL LESSON_URL\n",
               stderr);
    return 2;
}

void markStartUp(QWebEngineView* homeView)
{
    QObject::connect(homeView, &QWebEngineView::loadFinished, homeView, [](bool ok) {
        if (!ok)
            return;
        StartupMarks::print("home-loaded");
        QCoreApplication::quit();
    });
}

void clickNextChapters(QWebEngineView* lessonView, QTimer* clicks)
{
    clicks->setInterval(clickIntervalMs);
    QWebEnginePage* lesson = lessonView->page();
    QObject::connect(clicks, &QTimer::timeout, lesson, [lesson] {
        lesson->runJavaScript(QString::fromUtf8(clickNextChapter),
                              QWebEngineScript::ApplicationWorld);
    });
    QObject::connect(lessonView, &QWebEngineView::loadFinished, clicks, [clicks](bool ok) {
        if (!ok || clicks->isActive())
            return;
        clicks->start();
        std::puts("studying");
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    const bool studies = argc == 4 && QByteArray(argv[1]) == "--study";
    if (argc != 3 && !studies)
        return usage();
    if (studies)
        EngineSetup::beforeApplication();
    QApplication app(argc, argv);
    const QStringList urls = QApplication::arguments().mid(studies ? 2 : 1);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    std::array<QWebEngineView*, 3> views{};
    for (QWebEngineView*& view : views) {
        view = new QWebEngineView(&window);
        layout->addWidget(view);
    }
    QTimer clicks;
    if (studies) {
        clickNextChapters(views[1], &clicks);
        quitWhenInputCloses();
    } else
        markStartUp(views[0]);
    views[0]->load(QUrl(urls.at(0)));
    views[1]->load(QUrl(urls.at(1)));
    window.resize(1008, 700);
    window.show();
    if (!studies)
        StartupMarks::print("window-shown");
    return QApplication::exec();
}

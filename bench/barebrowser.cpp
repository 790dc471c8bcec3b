// The yardsticks the benchmarks hold the program against, each a bare window of three browser
// views:
//   ombrix-bench-bare HOME_URL LOGIN_URL
//     start-up: loads the home page in the first view and the login page in the second, printing
//     the same marks as `ombrix` with OMBRIX_STARTUP_MARKS=1 (see src/app/startupmarks.h), then
//     quits;
//   ombrix-bench-bare --study HOME_URL LESSON_URL PLACEMENT
//     study: in a home of its own, with the program's engine switches and the program's kind of
//     profile (persistent, on disk), places its views as PLACEMENT says (the program's own, see
//     viewPlacement in benchsupport.h), loads the lesson in the first view and the home page in
//     the second, which lies over it as the program's home view lies over its study view, then
//     clicks the lesson frame's next-chapter link every 5 s with one in-page script, printing
//     "studying" once the lesson has loaded; runs until its standard input closes.

#include "benchsupport.h"
#include "browser/browserprofile.h"
#include "program/startupmarks.h"
#include "settings/accountfolders.h"
#include "testenvironment.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <array>
#include <cstdio>
#include <memory>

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
               "       ombrix-bench-bare --study HOME_URL LESSON_URL PLACEMENT\n",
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

int startUp(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList urls = QApplication::arguments().mid(1);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    std::array<QWebEngineView*, 3> views{};
    for (QWebEngineView*& view : views) {
        view = new QWebEngineView(&window);
        layout->addWidget(view);
    }
    markStartUp(views[0]);
    views[0]->load(QUrl(urls.at(0)));
    views[1]->load(QUrl(urls.at(1)));
    window.resize(1008, 700);
    window.show();
    StartupMarks::print("window-shown");
    return QApplication::exec();
}

int study(int argc, char* argv[])
{
    const TestEnvironment environment;
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ombrix"));
    const QStringList arguments = QApplication::arguments().mid(2);
    const AccountFolders folders;
    // Declared before the window so that it is destroyed after the window's pages.
    const std::unique_ptr<QWebEngineProfile> profile(
        BrowserProfile::create(folders.browserProfileName(), folders.browserStoragePath(),
                               folders.browserCachePath(), nullptr));
    QWidget window;
    std::array<QWebEngineView*, 3> browsers{};
    for (QWebEngineView*& view : browsers) {
        view = new QWebEngineView(&window);
        view->setPage(new QWebEnginePage(profile.get(), view));
    }
    if (!placeViews(&window, QList<QWidget*>(browsers.begin(), browsers.end()), arguments.at(2)))
        return usage();
    QTimer clicks;
    clickNextChapters(browsers[0], &clicks);
    quitWhenInputCloses();
    browsers[0]->load(QUrl(arguments.at(1)));
    browsers[1]->load(QUrl(arguments.at(0)));
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 5 && QByteArray(argv[1]) == "--study")
        return study(argc, argv);
    if (argc == 3)
        return startUp(argc, argv);
    return usage();
}

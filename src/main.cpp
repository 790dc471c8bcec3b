#include "app/applicationidentity.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "browser/browserprofile.h"
#include "browser/enginesetup.h"

#include <QApplication>
#include <QTimer>
#include <QWebEngineProfile>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    // Answered before any window or engine starts, so they work without a display.
    const CommandLine commandLine = CommandLine::parse(CommandLine::argumentsOf(argc, argv));
    if (commandLine.outcome() == CommandLine::Outcome::Exit) {
        std::fputs(commandLine.text().toLocal8Bit().constData(),
                   commandLine.exitStatus() == 0 ? stdout : stderr);
        return commandLine.exitStatus();
    }

    EngineSetup::beforeApplication();
    QApplication app(argc, argv);
    ApplicationIdentity::apply(app);

    const PortalSettings settings = PortalSettings::load();
    // Declared before the window so that it is destroyed after the window's pages.
    std::unique_ptr<QWebEngineProfile> profile(BrowserProfile::create(nullptr));
    MainWindow window(profile.get(), settings);
    window.show();
    if (!settings.problems().isEmpty()) {
        QTimer::singleShot(0, &window, [&] {
            MessageBox::show(&window, settings.problems().join(QLatin1Char('\n')) +
                                          QStringLiteral("\n\n设置文件：") +
                                          PortalSettings::filePath());
        });
    }
    return app.exec();
}

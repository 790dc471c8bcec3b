#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "browser/browserprofile.h"
#include "browser/enginesetup.h"

#include <QApplication>
#include <QTimer>
#include <QWebEngineProfile>
#include <memory>

int main(int argc, char* argv[])
{
    EngineSetup::beforeApplication();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ombrix"));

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

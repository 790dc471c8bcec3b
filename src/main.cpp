#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "browser/browserprofile.h"
#include "browser/browserview.h"
#include "browser/enginesetup.h"
#include "program/commandline.h"
#include "program/enginemessages.h"
#include "program/portalcheckcommand.h"
#include "program/portalimportcommand.h"
#include "program/qttranslation.h"
#include "program/singleinstance.h"
#include "program/startupmarks.h"
#include "settings/accountfolders.h"
#include "settings/applicationidentity.h"
#include "signin/desktopsecretstore.h"

#include <QApplication>
#include <QWebEngineProfile>
#include <cstdio>
#include <memory>

namespace
{

constexpr int accountUnreachableStatus = 1;

void printError(const QString& problem)
{
    std::fputs(QStringLiteral("%1: %2\n")
                   .arg(ApplicationIdentity::name(), problem)
                   .toLocal8Bit()
                   .constData(),
               stderr);
}

int runWindow(const CommandLine& commandLine, const AccountFolders& folders,
              SingleInstance& instance)
{
    const PortalSettings settings = PortalSettings::load(folders.settingsFilePath());
    // Declared before the window so that it is destroyed after the window's pages.
    std::unique_ptr<QWebEngineProfile> profile(
        BrowserProfile::create(folders.browserProfileName(), folders.browserStoragePath(),
                               folders.browserCachePath(), nullptr));
    const CredentialsFile credentials(
        folders.credentialsFilePath(),
        KeyStore(std::make_shared<DesktopSecretStore>(folders.profileName()),
                 folders.keyFilePath()));
    MainWindow window(profile.get(), settings, folders, credentials);
    QObject::connect(&instance, &SingleInstance::requested, &window,
                     [&window](SingleInstance::Request request) {
                         window.bringToFront();
                         if (request == SingleInstance::Request::OpenSettings)
                             window.openSettings();
                     });
    window.show();
    if (commandLine.opensSettings())
        window.openSettings();
    if (StartupMarks::requested())
        StartupMarks::watch(window.findChild<BrowserView*>(QLatin1String(ObjectNames::homeView)));
    return QApplication::exec();
}

int checkPortal(const CommandLine& commandLine, const AccountFolders& folders)
{
    const PortalCheckCommand::Outcome outcome =
        PortalCheckCommand::run(folders, commandLine.lessonUrl(), commandLine.suggests());
    // With suggestions standard output is the description alone, for a file or a pipe.
    std::fputs(outcome.report.toLocal8Bit().constData(), commandLine.suggests() ? stderr : stdout);
    std::fputs(outcome.description.toUtf8().constData(), stdout);
    if (!outcome.error.isEmpty())
        printError(outcome.error);
    return outcome.exitStatus;
}

int importPortal(const CommandLine& commandLine, const AccountFolders& folders)
{
    const PortalImportCommand::Outcome outcome =
        PortalImportCommand::run(folders, commandLine.importPath());
    std::fputs(outcome.changes.toLocal8Bit().constData(), stdout);
    if (!outcome.error.isEmpty())
        printError(outcome.error);
    return outcome.exitStatus;
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before any window or engine starts, so they work without a display.
    const CommandLine commandLine = CommandLine::parse(CommandLine::argumentsOf(argc, argv));
    if (commandLine.outcome() == CommandLine::Outcome::Exit) {
        std::fputs(commandLine.text().toLocal8Bit().constData(),
                   commandLine.exitStatus() == 0 ? stdout : stderr);
        return commandLine.exitStatus();
    }
    const AccountFolders folders = AccountFolders::of(commandLine.profileName()).value();
    // Settings alone: no engine, no display.
    if (!commandLine.importPath().isEmpty())
        return importPortal(commandLine, folders);

    EngineSetup::beforeApplication();
    // The check shows no window: it needs no display, and prints its report alone.
    if (commandLine.checksPortal() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (commandLine.checksPortal() && !commandLine.verbose())
        EngineMessages::keepQuiet();
    QApplication app(argc, argv);
    ApplicationIdentity::apply(app);
    QtTranslation::install(app);
    if (commandLine.checksPortal())
        return checkPortal(commandLine, folders);

    // An account that runs already gets the request, and this start ends before any window or
    // engine is made.
    SingleInstance instance(folders.lockFilePath(), folders.socketPath());
    switch (instance.claim(commandLine.opensSettings() ? SingleInstance::Request::OpenSettings
                                                       : SingleInstance::Request::Raise)) {
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Failed:
        printError(instance.errorString());
        return accountUnreachableStatus;
    case SingleInstance::Claim::Taken:
        break;
    }
    if (!instance.errorString().isEmpty())
        printError(instance.errorString() + QStringLiteral("；再次启动这个账户时"
                                                           "将找不到这个窗口。"));
    return runWindow(commandLine, folders, instance);
}

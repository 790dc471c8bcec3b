#include "commandline.h"

#include "browser/webaddress.h"
#include "settings/accountfolders.h"
#include "settings/applicationidentity.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace
{

const QString helpOption = QStringLiteral("help");
const QString versionOption = QStringLiteral("version");
const QString profileOption = QStringLiteral("profile");
const QString settingsOption = QStringLiteral("settings");
const QString checkPortalOption = QStringLiteral("check-portal");
const QString lessonOption = QStringLiteral("lesson");
const QString verboseOption = QStringLiteral("verbose");
const QString suggestOption = QStringLiteral("suggest");
const QString importPortalOption = QStringLiteral("import-portal");

QList<QCommandLineOption> options()
{
    return {
        QCommandLineOption({QStringLiteral("h"), helpOption},
                           QStringLiteral("Show this help and exit.")),
        QCommandLineOption({QStringLiteral("v"), versionOption},
                           QStringLiteral("Show the version and exit.")),
        QCommandLineOption(profileOption,
                           QStringLiteral("Use the profile NAME: settings, sign-in and browsing "
                                          "data of its own."),
                           QStringLiteral("NAME")),
        QCommandLineOption(settingsOption, QStringLiteral("Open the settings at start-up.")),
        QCommandLineOption(checkPortalOption,
                           QStringLiteral("Check what ombrix finds on the portal, print it and "
                                          "exit (0: all found, 1: something missing).")),
        QCommandLineOption(lessonOption,
                           QStringLiteral("With --check-portal: check the lesson at URL too."),
                           QStringLiteral("URL")),
        QCommandLineOption(verboseOption,
                           QStringLiteral("With --check-portal: print the engine's own messages "
                                          "too.")),
        QCommandLineOption(suggestOption,
                           QStringLiteral("With --check-portal: print the report on standard "
                                          "error, and on standard output a portal description "
                                          "of the settings with the check's proposals taken.")),
        QCommandLineOption(importPortalOption,
                           QStringLiteral("Take the portal description in FILE into the "
                                          "profile's settings, print each change and exit (2: "
                                          "refused, nothing changed)."),
                           QStringLiteral("FILE")),
    };
}

// Builds an option's left column in the help: one dash for a one-letter name, two for a longer
// one, then the value's name, as in "-h, --help" or "--profile NAME".
QString spelling(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString spelt = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        spelt += QLatin1Char(' ') + option.valueName();
    return spelt;
}

QString helpText(const QList<QCommandLineOption>& options)
{
    constexpr int spellingWidth = 20;
    QString text = QStringLiteral("Usage: %1 [options]\n"
                                  "A study browser that keeps an online course's lessons going.\n"
                                  "\nOptions:\n")
                       .arg(ApplicationIdentity::name());
    for (const QCommandLineOption& option : options) {
        text += QStringLiteral("  ") + spelling(option).leftJustified(spellingWidth) +
                QLatin1Char(' ') + option.description() + QLatin1Char('\n');
    }
    return text;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    const QList<QCommandLineOption> known = options();
    QCommandLineParser parser;
    parser.addOptions(known);
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption))
        return exitWith(0, helpText(known));
    if (parser.isSet(versionOption))
        return exitWith(0, ApplicationIdentity::name() + QLatin1Char(' ') +
                               ApplicationIdentity::version() + QLatin1Char('\n'));
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("Unexpected argument '%1'.")
                              .arg(parser.positionalArguments().constFirst()));
    }
    const QStringList profileNames = parser.values(profileOption);
    if (profileNames.size() > 1)
        return usageError(QStringLiteral("Option '--profile' is given more than once."));

    CommandLine commandLine;
    commandLine.m_profileName = profileNames.value(0);
    if (parser.isSet(profileOption) &&
        !AccountFolders::isValidProfileName(commandLine.m_profileName)) {
        return usageError(QStringLiteral("Invalid profile name '%1': use 1 to %2 letters, digits, "
                                         "'-' or '_'.")
                              .arg(commandLine.m_profileName)
                              .arg(AccountFolders::maxProfileNameLength));
    }
    commandLine.m_opensSettings = parser.isSet(settingsOption);
    commandLine.m_checksPortal = parser.isSet(checkPortalOption);
    if (commandLine.m_checksPortal && commandLine.m_opensSettings)
        return usageError(QStringLiteral("Options '--check-portal' and '--settings' exclude each "
                                         "other."));
    commandLine.m_verbose = parser.isSet(verboseOption);
    if (commandLine.m_verbose && !commandLine.m_checksPortal)
        return usageError(QStringLiteral("Option '--verbose' needs '--check-portal'."));
    commandLine.m_suggests = parser.isSet(suggestOption);
    if (commandLine.m_suggests && !commandLine.m_checksPortal)
        return usageError(QStringLiteral("Option '--suggest' needs '--check-portal'."));
    const QStringList imports = parser.values(importPortalOption);
    if (imports.size() > 1)
        return usageError(QStringLiteral("Option '--import-portal' is given more than once."));
    commandLine.m_importPath = imports.value(0);
    if (parser.isSet(importPortalOption) &&
        (commandLine.m_checksPortal || commandLine.m_opensSettings))
        return usageError(QStringLiteral("Option '--import-portal' excludes '--check-portal' and "
                                         "'--settings'."));
    if (parser.isSet(importPortalOption) && commandLine.m_importPath.isEmpty())
        return usageError(QStringLiteral("Option '--import-portal' needs a file."));
    const QStringList lessons = parser.values(lessonOption);
    if (lessons.isEmpty())
        return commandLine;
    if (!commandLine.m_checksPortal)
        return usageError(QStringLiteral("Option '--lesson' needs '--check-portal'."));
    if (lessons.size() > 1)
        return usageError(QStringLiteral("Option '--lesson' is given more than once."));
    commandLine.m_lessonUrl = WebAddress::fromText(lessons.constFirst());
    if (commandLine.m_lessonUrl.isEmpty())
        return usageError(QStringLiteral("Invalid lesson address '%1': give an http or https "
                                         "address.")
                              .arg(lessons.constFirst()));
    return commandLine;
}

// Decodes argv from the system's encoding directly, since QCoreApplication::arguments() needs an
// application object.
QStringList CommandLine::argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

CommandLine CommandLine::exitWith(int status, const QString& text)
{
    CommandLine commandLine;
    commandLine.m_outcome = Outcome::Exit;
    commandLine.m_exitStatus = status;
    commandLine.m_text = text;
    return commandLine;
}

// Both texts go in through one arg() call, so a "%1" within the problem stays as it is instead of
// being replaced by the program's name.
CommandLine CommandLine::usageError(const QString& problem)
{
    // simplified() keeps the message on one line whatever the offending argument holds.
    return exitWith(usageErrorStatus, QStringLiteral("%1: %2 See '%1 --help'.\n")
                                          .arg(ApplicationIdentity::name(), problem.simplified()));
}

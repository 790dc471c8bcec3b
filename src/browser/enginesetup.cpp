#include "enginesetup.h"

#include <QCoreApplication>
#include <QLatin1StringView>
#include <sys/resource.h>
#include <utility>

namespace
{

constexpr const char* engineSwitchesVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

// Also kept from the engine's child processes, which inherit the limit.
void disableCoreDumps()
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

// The engine reads its switches from this variable as a command line: blanks separate them,
// double quotes group blanks into one and are dropped.
QStringList parsedSwitches(const QString& commandLine)
{
    QStringList switches;
    QString current;
    bool quoted = false;
    for (const QChar c : commandLine) {
        if (c == u'"')
            quoted = !quoted;
        else if (c != u' ' || quoted)
            current += c;
        else if (!current.isEmpty())
            switches << std::exchange(current, QString());
    }
    if (!current.isEmpty())
        switches << current;
    return switches;
}

QString commandLineOf(const QStringList& switches)
{
    QStringList words;
    for (const QString& engineSwitch : switches)
        words << (engineSwitch.contains(u' ') ? u'"' + engineSwitch + u'"' : engineSwitch);
    return words.join(u' ');
}

// Chromium takes a switch with one dash as well as with two.
QString switchName(const QString& engineSwitch)
{
    if (!engineSwitch.startsWith(u'-'))
        return {};
    const QString name =
        engineSwitch.sliced(engineSwitch.startsWith(QLatin1StringView("--")) ? 2 : 1);
    return name.section(u'=', 0, 0).toLower();
}

bool opensToDebugger(const QString& name)
{
    return name.startsWith(QLatin1StringView("remote-debugging-")) ||
           name == QLatin1StringView("remote-allow-origins") ||
           name == QLatin1StringView("auto-open-devtools-for-tabs");
}

} // namespace

void EngineSetup::beforeApplication()
{
    disableCoreDumps();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt WebEngine opens a debugging server on the port this names.
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    const QStringList throttlingSwitches = {
        QStringLiteral("--disable-background-timer-throttling"),
        QStringLiteral("--disable-renderer-backgrounding"),
        QStringLiteral("--disable-backgrounding-occluded-windows"),
    };
    QStringList switches =
        withoutRemoteDebugging(parsedSwitches(qEnvironmentVariable(engineSwitchesVariable)));
    for (const QString& engineSwitch : throttlingSwitches) {
        if (!switches.contains(engineSwitch))
            switches << engineSwitch;
    }
    // Once the variable is set, the engine takes none of its switches from the program's own
    // command line.
    qputenv(engineSwitchesVariable, commandLineOf(switches).toLocal8Bit());
}

QStringList EngineSetup::withoutRemoteDebugging(const QStringList& switches)
{
    QStringList kept;
    for (qsizetype i = 0; i < switches.size(); ++i) {
        const QString name = switchName(switches.at(i));
        if (!opensToDebugger(name)) {
            kept << switches.at(i);
            continue;
        }
        // "--remote-debugging-port 9222" names its port in the next word.
        const bool portFollows = name == QLatin1StringView("remote-debugging-port") &&
                                 !switches.at(i).contains(u'=') && i + 1 < switches.size() &&
                                 !switches.at(i + 1).startsWith(u'-');
        if (portFollows)
            ++i;
    }
    return kept;
}

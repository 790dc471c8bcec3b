#include "testenvironment.h"

#include "browser/enginesetup.h"

#include <QDir>
#include <unistd.h>

TestEnvironment::TestEnvironment()
{
    const QString base = m_home.path();
    for (const char* folder : {"config", "data", "cache", "state", "runtime"})
        QDir(base).mkpath(QString::fromLatin1(folder));
    // A session's runtime folder is the user's alone.
    QFile::setPermissions(base + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", base.toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (base + "/cache").toUtf8());
    qputenv("XDG_STATE_HOME", (base + "/state").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + "/runtime").toUtf8());
    // No test reaches the real system bus, whatever machine it runs on: one that needs a system
    // bus starts a private one of its own.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + base + "/runtime/no-system-bus").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium will not start as root with its sandbox on; test runs in CI are root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EngineSetup::beforeApplication();
}

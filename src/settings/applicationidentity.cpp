#include "applicationidentity.h"

#include "applicationversion.h"

#include <QApplication>
#include <QIcon>

namespace ApplicationIdentity
{

QString name()
{
    return QStringLiteral("ombrix");
}

QString version()
{
    return QStringLiteral(OMBRIX_VERSION);
}

QString desktopFileName()
{
    return QStringLiteral("org.ombrix.ombrix");
}

void apply(QApplication& application)
{
    application.setApplicationName(name());
    application.setApplicationVersion(version());
    application.setDesktopFileName(desktopFileName());
    // The installed theme icon follows the desktop's icon theme; a program run from its build
    // folder has only the built-in copy.
    application.setWindowIcon(
        QIcon::fromTheme(desktopFileName(), QIcon(QStringLiteral(":/icons/ombrix.svg"))));
}

} // namespace ApplicationIdentity

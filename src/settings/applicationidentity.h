#pragma once

#include <QString>

class QApplication;

// Who the program is to the desktop: its name and version, the desktop entry that launchers and
// task bars match its windows to, and its icon.
namespace ApplicationIdentity
{

QString name();
QString version();
// The desktop entry's file name without ".desktop"; also the icon's name in the icon theme.
QString desktopFileName();

void apply(QApplication& application);

} // namespace ApplicationIdentity

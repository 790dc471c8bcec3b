#pragma once

class QCoreApplication;

// Qt's own words (the standard buttons, the text boxes' context menus) in the program's language,
// Simplified Chinese, whatever language the desktop speaks.
namespace QtTranslation
{

// Installs Qt's Chinese translation into the application; false when it is not installed
// (Debian's qt6-translations-l10n), and Qt's own words then stay English.
bool install(QCoreApplication& application);

} // namespace QtTranslation

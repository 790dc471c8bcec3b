/*
 * Fills a PortalWords from the account's settings, one key for each member.
 */
#include "portalwordsfromsettings.h"

#include "settings/portalsettings.h"
#include "settings/settingstable.h"

PortalWords portalWordsFromSettings(const PortalSettings& settings)
{
    const auto text = [&](const char* key) {
        return settings.value(QLatin1String(key)).toString();
    };
    // toInt() gives 0 for a value that is no number, and 0 has a meaning of its own: any frame for
    // signedInFrame, the page itself for lessonFrame.
    const auto frame = [&](const char* key) { return settings.value(QLatin1String(key)).toInt(); };
    // Each member is overwritten below, so a default reaches the caller only when settings.value()
    // itself yields it.
    PortalWords words;
    words.nextChapterText = text(SettingsTable::nextChapterText);
    words.restartPromptText = text(SettingsTable::restartPromptText);
    words.continuePromptText = text(SettingsTable::continuePromptText);
    words.continueLinkText = text(SettingsTable::continueLinkText);
    words.promptBoxId = text(SettingsTable::promptBoxId);
    words.greetingText = text(SettingsTable::greetingText);
    words.signedInLinkText = text(SettingsTable::signedInLinkText);
    words.signedInFrame = frame(SettingsTable::signedInFrame);
    words.lessonFrame = frame(SettingsTable::lessonFrame);
    words.userNameFieldId = text(SettingsTable::userNameFieldId);
    words.passwordFieldId = text(SettingsTable::passwordFieldId);
    words.codeFieldName = text(SettingsTable::codeFieldName);
    words.loginButtonId = text(SettingsTable::loginButtonId);
    return words;
}

#pragma once

#include "settingkey.h"

#include <QList>

// Every key of ombrix.conf, each declared once: reading and writing the file, the settings
// dialog's rows and their checks all go by this table. A new file has the keys in its order, and
// the dialog shows its rows in that order.
namespace SettingsTable
{

inline constexpr char portalHomeUrl[] = "portalHomeUrl";
inline constexpr char portalLoginUrl[] = "portalLoginUrl";
inline constexpr char stuckNoticeMinutes[] = "stuckNoticeMinutes";
inline constexpr char resumeLastLesson[] = "resumeLastLesson";
inline constexpr char signInAgainLimit[] = "signInAgainLimit";
inline constexpr char needsVerificationCode[] = "needsVerificationCode";
inline constexpr char noticeUrl[] = "noticeUrl";
inline constexpr char keepAwake[] = "keepAwake";
inline constexpr char whenPlanDone[] = "whenPlanDone";
// What whenPlanDone may be.
inline constexpr char planDoneNothing[] = "nothing";
inline constexpr char planDoneSuspend[] = "suspend";
inline constexpr char planDonePowerOff[] = "poweroff";
inline constexpr char nextChapterText[] = "nextChapterText";
inline constexpr char restartPromptText[] = "restartPromptText";
inline constexpr char continuePromptText[] = "continuePromptText";
inline constexpr char continueLinkText[] = "continueLinkText";
inline constexpr char promptBoxId[] = "promptBoxId";
inline constexpr char greetingText[] = "greetingText";
inline constexpr char signedInLinkText[] = "signedInLinkText";
inline constexpr char signedInFrame[] = "signedInFrame";
inline constexpr char lessonFrame[] = "lessonFrame";
inline constexpr char userNameFieldId[] = "userNameFieldId";
inline constexpr char passwordFieldId[] = "passwordFieldId";
inline constexpr char codeFieldName[] = "codeFieldName";
inline constexpr char loginButtonId[] = "loginButtonId";

const QList<SettingKey>& keys();
// The key of that name, which the table must have.
const SettingKey& key(const QString& name);

} // namespace SettingsTable

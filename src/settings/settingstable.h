#pragma once

#include "portalwordtable.h"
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
inline constexpr char advanceWhen[] = "advanceWhen";
// What advanceWhen may be.
inline constexpr char advanceWhenShown[] = "shown";
inline constexpr char advanceWhenMediaEnded[] = "mediaEnded";
// The portal's words, by the names their rows give them.
#define OMBRIX_PORTAL_WORD_KEY(name, ...) inline constexpr char name[] = #name;
OMBRIX_FOR_EACH_PORTAL_WORD(OMBRIX_PORTAL_WORD_KEY, OMBRIX_PORTAL_WORD_KEY)
#undef OMBRIX_PORTAL_WORD_KEY

const QList<SettingKey>& keys();
// The key of that name, which the table must have.
const SettingKey& key(const QString& name);

} // namespace SettingsTable

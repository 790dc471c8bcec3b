#pragma once

#include <QLatin1String>
#include <QString>

// The names by which the outside world (tests, accessibility tools, style sheets) finds the
// window's controls. They are the design's own names and never change.
namespace ObjectNames
{

inline constexpr char mainWindow[] = "Form1";

inline constexpr char homeView[] = "WebBrowser1";
inline constexpr char studyView[] = "WebBrowser2";
inline constexpr char popupView[] = "WebBrowser3";

inline constexpr char studyButton[] = "Command2";
inline constexpr char signInBox[] = "Frame1";
inline constexpr char userNameLabel[] = "Label10";
inline constexpr char userNameEdit[] = "Text3";
inline constexpr char passwordLabel[] = "Label9";
inline constexpr char passwordEdit[] = "Text2";
inline constexpr char verificationCodeLabel[] = "Label8";
inline constexpr char verificationCodeEdit[] = "Text1";
inline constexpr char signInButton[] = "Command3";
inline constexpr char noticeBox[] = "Frame2";
inline constexpr char noticeText[] = "Label6";
inline constexpr char offerText[] = "Label1";
inline constexpr char resolutionText[] = "Label7";

inline constexpr char clearBrowsingData[] = "clearhc";
inline constexpr char pauseStudy[] = "pauseStudy";
inline constexpr char resumeLastLesson[] = "resumeLastLesson";
inline constexpr char muteViews[] = "muteViews";
inline constexpr char stopSignIn[] = "stopSignIn";
inline constexpr char openSettings[] = "settings";
inline constexpr char studyMenu[] = "studyMenu";
inline constexpr char portalMenu[] = "portalMenu";
inline constexpr char helpMenu[] = "helpMenu";
inline constexpr char showHelp[] = "showHelp";
inline constexpr char helpWindow[] = "helpWindow";
inline constexpr char about[] = "about";
inline constexpr char quit[] = "quit";
inline constexpr char trayIcon[] = "trayIcon";
inline constexpr char showWindow[] = "showWindow";
inline constexpr char closeQuestion[] = "closeQuestion";
inline constexpr char statusBar[] = "statusBar";
inline constexpr char statusText[] = "statusText";

inline constexpr char settingsDialog[] = "settingsDialog";
inline constexpr char settingsPages[] = "settingsPages";
// A setting's controls are named after its key in ombrix.conf: its text box by the key itself,
// what is wrong with it by the key and "Problem", what is said beside it by the key and "Hint",
// its check box by the key and "Setting", its list of choices by the key and "Choice".
inline QString settingEdit(const char* key)
{
    return QLatin1String(key);
}
inline QString settingProblem(const char* key)
{
    return QLatin1String(key) + QLatin1String("Problem");
}
inline QString settingHint(const char* key)
{
    return QLatin1String(key) + QLatin1String("Hint");
}
inline QString settingSwitch(const char* key)
{
    return QLatin1String(key) + QLatin1String("Setting");
}
inline QString settingChoice(const char* key)
{
    return QLatin1String(key) + QLatin1String("Choice");
}
inline constexpr char restorePortalDefaults[] = "restorePortalDefaults";
inline constexpr char exportPortalDescription[] = "exportPortalDescription";
inline constexpr char importPortalDescription[] = "importPortalDescription";
inline constexpr char sendTestNotice[] = "sendTestNotice";
inline constexpr char testNoticeResult[] = "testNoticeResult";
inline constexpr char studyRecord[] = "studyRecord";
inline constexpr char studyRecordDialog[] = "studyRecordDialog";
inline constexpr char studyRecordTable[] = "studyRecordTable";
inline constexpr char exportStudyRecord[] = "exportStudyRecord";
inline constexpr char clearStudyRecord[] = "clearStudyRecord";
inline constexpr char studyPlan[] = "studyPlan";
inline constexpr char studyPlanDialog[] = "studyPlanDialog";
inline constexpr char studyPlanTable[] = "studyPlanTable";
inline constexpr char studyPlanDamage[] = "studyPlanDamage";
inline constexpr char studyPlanWord[] = "studyPlanWord";
inline constexpr char addShownLesson[] = "addShownLesson";
inline constexpr char moveLessonUp[] = "moveLessonUp";
inline constexpr char moveLessonDown[] = "moveLessonDown";
inline constexpr char removeLesson[] = "removeLesson";
inline constexpr char startStudyPlan[] = "startStudyPlan";
inline constexpr char closeStudyPlan[] = "closeStudyPlan";
inline constexpr char planDoneCountdown[] = "planDoneCountdown";
inline constexpr char planDoneCountdownText[] = "planDoneCountdownText";
inline constexpr char cancelPlanDoneAction[] = "cancelPlanDoneAction";
inline constexpr char runPlanDoneActionNow[] = "runPlanDoneActionNow";
inline constexpr char portalCheck[] = "portalCheck";
inline constexpr char portalCheckDialog[] = "portalCheckDialog";
inline constexpr char portalCheckReport[] = "portalCheckReport";
inline constexpr char copyPortalCheckReport[] = "copyPortalCheckReport";
inline constexpr char takePortalCheckProposals[] = "takePortalCheckProposals";

// Gives `object` its name and hands it back, so that a control is named where it is made.
template <typename Object> Object* named(Object* object, const char* objectName)
{
    object->setObjectName(QLatin1String(objectName));
    return object;
}

} // namespace ObjectNames

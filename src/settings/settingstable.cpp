#include "settingstable.h"

#include <QUrl>
#include <algorithm>

namespace SettingsTable
{

namespace
{

SettingKey portalText(const char* name, const char* fallback, const char* label)
{
    return {.name = name,
            .type = SettingKey::Type::Text,
            .fallback = QString::fromUtf8(fallback),
            .label = QString::fromUtf8(label),
            .page = SettingKey::Page::Portal,
            .describesPortal = true};
}

// A frame counts from 1, as a person counts them in the page's mark-up; 0 stands for no frame
// in particular. No portal nests more than a few.
SettingKey portalFrame(const char* name, int fallback, const char* label, const char* hint)
{
    return {.name = name,
            .type = SettingKey::Type::WholeNumber,
            .fallback = fallback,
            .least = 0,
            .most = 20,
            .label = QString::fromUtf8(label),
            .page = SettingKey::Page::Portal,
            .hint = QString::fromUtf8(hint),
            .describesPortal = true};
}

} // namespace

const QList<SettingKey>& keys()
{
    using Type = SettingKey::Type;
    using Page = SettingKey::Page;
    // There are no built-in addresses: until the user gives them, the window has no portal to
    // open.
    static const QList<SettingKey> table = {
        {.name = portalHomeUrl,
         .type = Type::Address,
         .fallback = QUrl(),
         .label = QStringLiteral("门户首页地址(&H)："),
         .page = Page::General,
         .describesPortal = true},
        {.name = portalLoginUrl,
         .type = Type::Address,
         .fallback = QUrl(),
         .label = QStringLiteral("登录页面地址(&L)："),
         .page = Page::General,
         .describesPortal = true},
        // How long continuous study may go without a click before the user is told.
        {.name = stuckNoticeMinutes,
         .type = Type::Minutes,
         .fallback = 10.0,
         .most = 24 * 60,
         .label = QStringLiteral("无进展提示前的分钟数(&M)："),
         .page = Page::General},
        {.name = resumeLastLesson,
         .type = Type::Switch,
         .fallback = false,
         .label = QStringLiteral("登录后自动继续上次学习(&R)"),
         .page = Page::General},
        // Sign-ins the program may make on its own within half an hour: portals lock accounts
        // that sign in too often.
        {.name = signInAgainLimit, .type = Type::WholeNumber, .fallback = 3, .most = 1000},
        // The portal checks a code the user reads off the login page.
        {.name = needsVerificationCode,
         .type = Type::Switch,
         .fallback = false,
         .label = QStringLiteral("登录时需要输入验证码(&V)"),
         .page = Page::General},
        // Where notices go besides the desktop; push services take a token in the address.
        {.name = noticeUrl,
         .type = Type::OptionalAddress,
         .fallback = QUrl(),
         .label = QStringLiteral("手机通知网址(&N)："),
         .page = Page::General,
         .isPrivate = true,
         .whenRejected = QStringLiteral("通知暂不发往手机")},
        // A study left alone for the night must not end with the computer's idle suspend.
        {.name = keepAwake,
         .type = Type::Switch,
         .fallback = true,
         .label = QStringLiteral("学习时不让电脑休眠(&W)"),
         .page = Page::General},
        // What the computer does once the study plan is studied to its end, after a countdown
        // the user may cancel.
        {.name = whenPlanDone,
         .type = Type::Choice,
         .fallback = QString::fromLatin1(planDoneNothing),
         .label = QStringLiteral("学习计划全部学完后(&D)："),
         .page = Page::General,
         .choices = {{planDoneNothing, QStringLiteral("不操作")},
                     {planDoneSuspend, QStringLiteral("休眠")},
                     {planDonePowerOff, QStringLiteral("关机")}}},

        // The portal's words and places. Their defaults are the texts the program has always
        // looked for, so that a file without them finds its way as before.
        portalText(nextChapterText, "进入下一章节", "下一章节链接的文字(&X)："),
        portalText(restartPromptText, "重新学习", "重新学习提示的文字(&S)："),
        portalText(continuePromptText, "按钮继续", "继续学习提示的文字(&C)："),
        portalText(continueLinkText, "继续学习", "继续学习链接的文字(&K)："),
        portalText(promptBoxId, "newmash", "提示框的 id(&B)："),
        portalText(greetingText, "您好", "登录后的问候语(&G)："),
        portalText(signedInLinkText, "学习课程", "已登录时首页链接的文字(&Y)："),
        portalFrame(signedInFrame, 4, "该链接所在的首页框架(&F)：", "从 1 数起；0 为任一框架"),
        portalFrame(lessonFrame, 1, "课程所在的学习页框架(&J)：", "从 1 数起；0 为页面本身"),
        portalText(userNameFieldId, "UserName", "用户名输入框的 id(&U)："),
        portalText(passwordFieldId, "PassWord", "密码输入框的 id(&P)："),
        portalText(codeFieldName, "randomCode", "验证码输入框的 name(&Q)："),
        portalText(loginButtonId, "logbtn", "登录按钮的 id(&O)："),
    };
    return table;
}

const SettingKey& key(const QString& name)
{
    const QList<SettingKey>& table = keys();
    const auto found = std::find_if(table.cbegin(), table.cend(), [&](const SettingKey& key) {
        return name == QLatin1String(key.name);
    });
    Q_ASSERT_X(found != table.cend(), "SettingsTable::key", "not a key of ombrix.conf");
    return *found;
}

} // namespace SettingsTable

#include "settingstable.h"

#include <QUrl>
#include <algorithm>

namespace SettingsTable
{

namespace
{

SettingKey portalText(const char* name, const char* fallback, const char* label,
                      SettingKey::Type type)
{
    return {.name = name,
            .type = type,
            .fallback = QString::fromUtf8(fallback),
            .label = QString::fromUtf8(label),
            .page = SettingKey::Page::Portal,
            .describesPortal = true};
}

// No portal nests more than a few frames.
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

#define OMBRIX_PORTAL_TEXT_ROW(name, fallback, label, type)                                        \
    portalText(name, fallback, label, Type::type),
#define OMBRIX_PORTAL_FRAME_ROW(name, fallback, label, hint)                                       \
    portalFrame(name, fallback, label, hint),
        OMBRIX_FOR_EACH_PORTAL_WORD(OMBRIX_PORTAL_TEXT_ROW, OMBRIX_PORTAL_FRAME_ROW)
#undef OMBRIX_PORTAL_TEXT_ROW
#undef OMBRIX_PORTAL_FRAME_ROW
        // Portals that count a chapter as studied only once its video has played to its end.
        {.name = advanceWhen,
         .type = Type::Choice,
         .fallback = QString::fromLatin1(advanceWhenShown),
         .label = QStringLiteral("何时进入下一章节(&A)："),
         .page = Page::Portal,
         .describesPortal = true,
         .choices = {{advanceWhenShown, QStringLiteral("显示后立即进入下一节")},
                     {advanceWhenMediaEnded, QStringLiteral("视频播放完再进入下一节")}}},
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

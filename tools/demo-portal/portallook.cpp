#include "portallook.h"

namespace demo
{

// The other look shares no word or id that the program looks for with the usual one, so a program
// set for one look finds nothing on the other.
PortalLook PortalLook::of(Look look)
{
    // Its places are those of the named login form (login-named.html) and of the lesson's pager
    // (parts/lesson-pager.html).
    if (look == Look::Modern)
        return {.nextChapterText = QStringLiteral("下一页"),
                .restartPromptText = QStringLiteral("从头学习"),
                .continuePromptText = QStringLiteral("是否继续学习"),
                .continueLinkText = QStringLiteral("继续学习"),
                .promptBoxId = QStringLiteral("studyDialog"),
                .greetingText = QStringLiteral("你好"),
                .signedInLinkText = QStringLiteral("课程中心"),
                .signedInFrame = 0,
                .lessonFrame = 1,
                .nextChapterControl = QStringLiteral("text:下一页"),
                .continueControl = QStringLiteral("#studyDialog button"),
                .controlFrame = 0,
                .userNameFieldId = QStringLiteral("input[name=u]"),
                .passwordFieldId = QStringLiteral("input[name=p]"),
                .codeFieldName = QStringLiteral("captcha"),
                .loginButtonId = QStringLiteral("text:登录"),
                .resumeLinkText = QStringLiteral("接着学"),
                .pagedLessons = true};
    if (look == Look::Other)
        return {.nextChapterText = QStringLiteral("下一节"),
                .restartPromptText = QStringLiteral("再学一次"),
                .continuePromptText = QStringLiteral("下方继续"),
                .continueLinkText = QStringLiteral("继续"),
                .promptBoxId = QStringLiteral("tipbox"),
                .greetingText = QStringLiteral("欢迎您"),
                .signedInLinkText = QStringLiteral("在学课程"),
                .signedInFrame = 2,
                .lessonFrame = 0,
                .nextChapterControl = {},
                .continueControl = {},
                .controlFrame = 0,
                .userNameFieldId = QStringLiteral("uid"),
                .passwordFieldId = QStringLiteral("pwd"),
                .codeFieldName = QStringLiteral("vcode"),
                .loginButtonId = QStringLiteral("btnLogin"),
                .resumeLinkText = QStringLiteral("接着学")};
    return {.nextChapterText = QStringLiteral("进入下一章节"),
            .restartPromptText = QStringLiteral("重新学习"),
            .continuePromptText = QStringLiteral("按钮继续"),
            .continueLinkText = QStringLiteral("继续学习"),
            .promptBoxId = QStringLiteral("newmash"),
            .greetingText = QStringLiteral("您好"),
            .signedInLinkText = QStringLiteral("学习课程"),
            .signedInFrame = 4,
            .lessonFrame = 1,
            .nextChapterControl = {},
            .continueControl = {},
            .controlFrame = 1,
            .userNameFieldId = QStringLiteral("UserName"),
            .passwordFieldId = QStringLiteral("PassWord"),
            .codeFieldName = QStringLiteral("randomCode"),
            .loginButtonId = QStringLiteral("logbtn"),
            .resumeLinkText = QStringLiteral("继续")};
}

QVariantMap PortalLook::words() const
{
#define DEMO_LOOK_WORD(name, ...) {QStringLiteral(#name), name},
    return {OMBRIX_FOR_EACH_PORTAL_WORD(DEMO_LOOK_WORD, DEMO_LOOK_WORD)};
#undef DEMO_LOOK_WORD
}

} // namespace demo

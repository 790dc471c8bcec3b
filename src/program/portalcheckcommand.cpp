#include "portalcheckcommand.h"

#include "accountwindowlock.h"
#include "browser/browserprofile.h"
#include "portal/portalwordsfromsettings.h"
#include "portalcheck/portalcheck.h"
#include "portalcheck/proposeddescription.h"
#include "settings/accountfolders.h"

#include <QEventLoop>
#include <QWebEngineProfile>
#include <memory>
#include <optional>

PortalCheckCommand::Outcome PortalCheckCommand::run(const AccountFolders& folders,
                                                    const QUrl& lessonUrl, bool suggests)
{
    // Held while the check runs, so that the account's window does not start on the same
    // browsing data meanwhile.
    AccountWindowLock lock(folders);
    if (const QString problem =
            lock.take(QStringLiteral("这个账户的窗口正在运行：请在窗口菜单栏的“检查门户”里检查。"));
        !problem.isEmpty())
        return {cannotCheckStatus, {}, {}, problem};
    const PortalSettings settings = PortalSettings::load(folders.settingsFilePath());
    if (!settings.problems().isEmpty())
        return {cannotCheckStatus, {}, {}, settings.problems().join(QStringLiteral("；"))};
    if (!settings.hasPortal()) {
        return {
            cannotCheckStatus,
            {},
            {},
            QStringLiteral("没有设置门户的首页和登录页地址（%1）").arg(folders.settingsFilePath())};
    }

    // Declared before the check so that it is destroyed after the check's pages.
    std::unique_ptr<QWebEngineProfile> profile(
        BrowserProfile::create(folders.browserProfileName(), folders.browserStoragePath(),
                               folders.browserCachePath(), nullptr));
    PortalCheck check(profile.get(), settings, portalWordsFromSettings(settings), lessonUrl);
    std::optional<PortalReport> report;
    QEventLoop loop;
    QObject::connect(&check, &PortalCheck::finished, &loop, [&](const PortalReport& finished) {
        report = finished;
        loop.quit();
    });
    check.start();
    if (!report)
        loop.exec();
    const int status = report->hasMissing() ? somethingMissingStatus : 0;
    if (!suggests)
        return {status, report->text(), {}, {}};
    const PortalDescription::Typed proposed = ProposedDescription::of(settings, report->proposals);
    if (!proposed.wrongKey.isEmpty()) {
        return {cannotCheckStatus,
                report->text(),
                {},
                QStringLiteral("建议的设置 %1 不是有效的值").arg(proposed.wrongKey)};
    }
    return {status, report->text(), QString::fromUtf8(proposed.description.toJson()), {}};
}

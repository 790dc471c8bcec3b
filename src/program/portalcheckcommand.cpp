#include "portalcheckcommand.h"

#include "browser/browserprofile.h"
#include "files/privatefolder.h"
#include "portal/portalwordsfromsettings.h"
#include "portalcheck/portalcheck.h"
#include "settings/accountfolders.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QWebEngineProfile>
#include <memory>
#include <optional>

PortalCheckCommand::Outcome PortalCheckCommand::run(const AccountFolders& folders,
                                                    const QUrl& lessonUrl)
{
    // The window's lock, held while the check runs, so that the account's window does not start
    // on the same browsing data meanwhile. Its window holds it for hours: it is stale only when
    // that program is gone.
    QLockFile lock(folders.lockFilePath());
    lock.setStaleLockTime(0);
    PrivateFolder::make(QFileInfo(lock.fileName()).absolutePath());
    if (!lock.tryLock(0)) {
        return {cannotCheckStatus,
                {},
                lock.error() == QLockFile::LockFailedError
                    ? QStringLiteral("这个账户的窗口正在运行：请在窗口菜单栏的“检查门户”里检查。")
                    : QStringLiteral("无法建立锁文件 %1").arg(lock.fileName())};
    }
    const PortalSettings settings = PortalSettings::load(folders.settingsFilePath());
    if (!settings.problems().isEmpty())
        return {cannotCheckStatus, {}, settings.problems().join(QStringLiteral("；"))};
    if (!settings.hasPortal()) {
        return {
            cannotCheckStatus,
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
    return {report->hasMissing() ? somethingMissingStatus : 0, report->text(), {}};
}

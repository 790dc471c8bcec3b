#include "portalimportcommand.h"

#include "accountwindowlock.h"
#include "settings/accountfolders.h"
#include "settings/portaldescription.h"
#include "settings/portalsettings.h"

PortalImportCommand::Outcome PortalImportCommand::run(const AccountFolders& folders,
                                                      const QString& descriptionPath)
{
    AccountWindowLock lock(folders);
    if (const QString problem =
            lock.take(QStringLiteral("这个账户的窗口正在运行：请在窗口的“设置”里导入门户描述。"));
        !problem.isEmpty())
        return {refusedStatus, {}, problem};
    const QString settingsPath = folders.settingsFilePath();
    const PortalSettings settings = PortalSettings::load(settingsPath);
    // Saving would put the values in use in place of the wrong ones, which the user has not seen.
    if (!settings.problems().isEmpty()) {
        return {refusedStatus,
                {},
                QStringLiteral("设置文件 %1 有误，请先改正：%2")
                    .arg(settingsPath, settings.problems().join(QStringLiteral("；")))};
    }
    const PortalDescription description = PortalDescription::read(descriptionPath);
    if (const QString problem = description.problem(); !problem.isEmpty()) {
        return {refusedStatus,
                {},
                QStringLiteral("门户描述未能导入（%1）：\n%2").arg(descriptionPath, problem)};
    }
    const QList<PortalDescription::Change> changes =
        description.changesTo(PortalDescription::textsOf(settings));
    if (changes.isEmpty())
        return {0, QStringLiteral("门户描述与设置相同，没有要改的。\n"), {}};
    if (const QString error = description.appliedTo(settings).save(settingsPath);
        !error.isEmpty()) {
        return {
            refusedStatus, {}, QStringLiteral("设置未能保存：%1（%2）").arg(error, settingsPath)};
    }
    return {0, PortalDescription::preview(changes) + QLatin1Char('\n'), {}};
}

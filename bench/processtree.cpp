/*
 * Finds a process and its descendants by reading /proc. One pass maps each parent to its children,
 * then a walk from the root follows that map, so the answer is a snapshot that can be out of date
 * once returned.
 */
#include "processtree.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>

namespace
{

constexpr int parentField = 1;

QMultiHash<pid_t, pid_t> childrenOfAll()
{
    QMultiHash<pid_t, pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        const QList<QByteArray> fields =
            numeric ? ProcessTree::statFields(pid) : QList<QByteArray>();
        // Entries that are not processes, and processes that ended meanwhile, give too few fields
        // and drop out here.
        if (fields.size() > parentField)
            children.insert(fields[parentField].toInt(), pid);
    }
    return children;
}

} // namespace

QList<pid_t> ProcessTree::members(pid_t root)
{
    const QMultiHash<pid_t, pid_t> children = childrenOfAll();
    QList<pid_t> members;
    QList<pid_t> pending{root};
    while (!pending.isEmpty()) {
        const pid_t pid = pending.takeLast();
        members << pid;
        pending += children.values(pid);
    }
    return members;
}

// The command name may itself hold spaces and parentheses, so the fields start after its last
// closing parenthesis.
QList<QByteArray> ProcessTree::statFields(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll().trimmed();
    // Skips the parenthesis and the space after it: "42 (a) b) S 7" gives "S" and "7".
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

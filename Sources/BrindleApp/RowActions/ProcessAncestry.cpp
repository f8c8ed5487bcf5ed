/*
 * Reads parent ids from procRoot_/<pid>/stat and climbs the process tree, asking WindowActivator
 * at each ancestor.
 */
#include "BrindleApp/RowActions/ProcessAncestry.h"

#include "Platform/Workspace/WindowActivator.h"

#include <QFile>

std::optional<qint64> ProcessAncestry::parentInStat(const QByteArray &stat) {
    // The last ')' ends the name, since the name itself may hold ')': for "42 (a) b) S 7 ...", the
    // text after it splits into "S", "7", so the parent is 7.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0) return std::nullopt;
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 2) return std::nullopt;
    bool ok = false;
    const qint64 parent = fields.at(1).toLongLong(&ok);
    if (!ok || parent < 0) return std::nullopt;
    return parent;
}

std::optional<qint64> ProcessAncestry::parentOf(qint64 pid) const {
    if (pid <= 0) return std::nullopt;
    QFile stat(procRoot_ + u'/' + QString::number(pid) + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    // The record is one short line; the name in it is at most 64 bytes.
    return parentInStat(stat.read(4096));
}

bool ProcessAncestry::activateOwner(qint64 pid, WindowActivator &windows) const {
    qint64 current = pid;
    for (int level = 0; level < ownerSearchDepth; ++level) {
        const std::optional<qint64> parent = parentOf(current);
        // Reaching init (1) or pid 0 ends the climb without a window.
        if (!parent || *parent <= 1) return false;
        if (windows.activateWindowOf(*parent)) return true;
        current = *parent;
    }
    return false;
}

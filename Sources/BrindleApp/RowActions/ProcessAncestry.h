#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class WindowActivator;

// Walks up the process tree from /proc, to the program whose window holds a terminal session.
class ProcessAncestry {
public:
    // The owner is looked for this many levels up, and no further.
    static constexpr int ownerSearchDepth = 4;

    explicit ProcessAncestry(QString procRoot = QStringLiteral("/proc")) : procRoot_(std::move(procRoot)) {}

    // The parent's process id; none when the process is gone or its record cannot be read.
    std::optional<qint64> parentOf(qint64 pid) const;
    // Brings forward the window of the first of `pid`'s parent, grandparent and so on (never `pid`
    // itself, never init) that owns one; false when none within reach does.
    bool activateOwner(qint64 pid, WindowActivator &windows) const;

    // The parent id in the text of /proc/<pid>/stat: the fourth field, counted after the name in
    // parentheses, which may itself hold blanks and parentheses.
    static std::optional<qint64> parentInStat(const QByteArray &stat);

private:
    QString procRoot_;
};

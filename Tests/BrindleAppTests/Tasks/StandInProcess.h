#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// A long-sleeping child that stands in for a command-line tool: a copy of sleep under the tool's
// name, optionally holding a file open and running on a terminal of its own (a pseudo-terminal
// that becomes its controlling terminal), in a chosen working folder.
class StandInProcess {
public:
    struct Options {
        QString executable;      // the copy to run, e.g. <folder>/codex
        QString heldFile;        // opened read-only as descriptor 3 when not empty
        bool onTerminal = false; // a controlling pseudo-terminal, as in a terminal tab
        QString workingDirectory;
    };

    explicit StandInProcess(const Options &options);
    ~StandInProcess();

    // Copies sleep to `path` (folders made as needed); false when that fails.
    static bool installSleepCopy(const QString &path);

    bool isRunning() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    // "pts/N" when it runs on a terminal, else empty.
    const QString &terminalName() const { return terminalName_; }

private:
    QProcess process_;
    int master_ = -1;
    QString terminalName_;
};

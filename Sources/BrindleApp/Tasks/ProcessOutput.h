#pragma once

#include "BrindleCore/Foundation/ProcessRunner.h"

#include <QString>
#include <QStringList>
#include <optional>

// The tracker's runner of outside programs: fixed arguments, standard error discarded, a time-out
// that stops the child and a cap on what it may print. Blocking: for worker threads.
namespace ProcessOutput {
inline constexpr int timeoutMilliseconds = 5000;
inline constexpr qint64 outputLimit = 4 << 20;

// Standard output as UTF-8 (invalid bytes replaced) when the program exited with status 0, or
// whatever its status when `allowPartial` is set; none when it could not start, crashed, ran out
// of time or printed too much.
std::optional<QString> run(ProcessRunner &runner, const QString &program, const QStringList &arguments,
                           bool allowPartial);

// The first of `candidates` that is an executable file.
std::optional<QString> firstExecutable(const QStringList &candidates);
// procps `ps` where distributions put it.
QStringList psCandidates();
} // namespace ProcessOutput

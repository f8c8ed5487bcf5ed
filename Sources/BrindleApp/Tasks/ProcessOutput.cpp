/*
 * Helpers for outside programs: a blocking run under the shared time and output caps, and a lookup
 * of the first usable executable among fixed paths.
 */
#include "BrindleApp/Tasks/ProcessOutput.h"

#include <QFileInfo>

namespace ProcessOutput {

std::optional<QString> run(ProcessRunner &runner, const QString &program, const QStringList &arguments,
                           bool allowPartial) {
    ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    request.outputLimit = outputLimit;
    request.timeoutMilliseconds = timeoutMilliseconds;
    const ProcessOutcome outcome = runner.run(request);
    if (outcome.status != ProcessOutcome::Status::exited) return std::nullopt;
    if (outcome.exitCode != 0 && !allowPartial) return std::nullopt;
    return QString::fromUtf8(outcome.standardOutput);
}

// Candidates are tried in order, so /bin/ps is preferred over /usr/bin/ps when both exist.
std::optional<QString> firstExecutable(const QStringList &candidates) {
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) return candidate;
    }
    return std::nullopt;
}

QStringList psCandidates() { return {QStringLiteral("/bin/ps"), QStringLiteral("/usr/bin/ps")}; }

} // namespace ProcessOutput

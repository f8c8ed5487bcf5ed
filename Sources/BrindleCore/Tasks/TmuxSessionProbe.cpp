/*
 * Checks for a tmux session by running `tmux has-session` through a ProcessRunner and reading only
 * whether the run succeeded. The probe looks for an executable among its candidate paths on every
 * call. It puts the socket options before the command and asks for the exact session name.
 * `provider` wraps a copy of the probe in a TmuxStatusProvider callback for callers that only need
 * the yes or no.
 */
#include "BrindleCore/Tasks/TmuxSessionProbe.h"

#include <QFileInfo>

QStringList TmuxSocket::arguments() const {
    switch (kind) {
    case Kind::standard:
        return {};
    case Kind::name:
        return {QStringLiteral("-L"), value};
    case Kind::path:
        return {QStringLiteral("-S"), value};
    }
    // A kind outside the three named ones falls back to no options, which is the standard server.
    return {};
}

// Fixed install paths, tried in this order; PATH is not searched.
QStringList TmuxSessionProbe::defaultExecutableCandidates() {
    return {QStringLiteral("/opt/homebrew/bin/tmux"), QStringLiteral("/usr/local/bin/tmux"),
            QStringLiteral("/usr/bin/tmux")};
}

TmuxSessionProbe::TmuxSessionProbe(std::shared_ptr<ProcessRunner> runner, QStringList executableCandidates,
                                   TmuxSocket socket)
    : runner_(std::move(runner)), executableCandidates_(std::move(executableCandidates)), socket_(std::move(socket)) {}

// The candidates are checked afresh on each call, so a tmux installed or removed later is noticed.
std::optional<QString> TmuxSessionProbe::executablePath() const {
    for (const QString &candidate : executableCandidates_) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) return candidate;
    }
    return std::nullopt;
}

bool TmuxSessionProbe::sessionExists(const QString &sessionName) const {
    const auto executable = executablePath();
    // No executable, no runner, or an empty name each give false before any process starts.
    if (!executable || !runner_ || sessionName.isEmpty()) return false;
    ProcessRequest request;
    request.program = *executable;
    // "=" asks for the exact name: a bare target also matches any session that begins with it.
    request.arguments = socket_.arguments() + QStringList{QStringLiteral("has-session"), QStringLiteral("-t"),
                                                          QLatin1Char('=') + sessionName};
    // has-session's answer is its exit status, so a small output cap suffices. The timeout and
    // grace bound how long a hung server can block the calling thread.
    request.outputLimit = 4096;
    request.timeoutMilliseconds = 5000;
    request.terminateGraceMilliseconds = 500;
    // Only the runner's success counts. A missing session, an unreachable server or a timed-out
    // run all read as false.
    return runner_->run(request).succeeded();
}

TmuxStatusProvider TmuxSessionProbe::provider() const {
    // The lambda holds its own copy of the probe, sharing the runner through the shared_ptr, so it
    // stays usable after this probe is gone.
    return [probe = *this](const QString &sessionName) { return probe.sessionExists(sessionName); };
}

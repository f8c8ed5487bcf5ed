/*
 * Locates the claude executable among fixed and versioned install paths, runs it twice through the
 * shared ProcessRunner (auth status, then a /usage prompt) with a reduced environment and per-call
 * time-outs, and turns its output into a QuotaSnapshot or a ClaudeUsageFailure. fetch() drives the
 * whole path. locate() walks candidates(), run() builds each ProcessRequest from toolEnvironment()
 * and workingDirectory(), and ClaudeUsageParser reads the text. The cancellation flag given to
 * setCancellation is copied into every request, so setting it ends whichever run is going.
 */
#include "BrindleApp/Claude/ClaudeCLIUsageClient.h"

#include "BrindleCore/Claude/ClaudeUsageParser.h"
#include "BrindleCore/Versions/SemanticVersion.h"
#include "Platform/Linux/ExecutableCheck.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {
// Looks up the home folder in the password database for uid; it returns an empty string when the
// lookup fails, finds no entry, or the entry has no home.
QString passwordFileHome(uid_t uid) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, so 16384 bytes is used then; the buffer
    // holds the strings that entry points into and must stay alive until pw_dir is decoded.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
    return QFile::decodeName(found->pw_dir);
}

// candidates() scans the version-named folders under this one.
QString claudeSupportFolder(const QString &home) {
    return home + QStringLiteral("/Library/Application Support/Claude/claude-code");
}
} // namespace

ClaudeCLIUsageClient::ClaudeCLIUsageClient(std::shared_ptr<ProcessRunner> runner, Environment environment,
                                           std::shared_ptr<const Clock> clock, QString systemRoot, uid_t uid,
                                           Timeouts timeouts)
    : runner_(std::move(runner)), environment_(std::move(environment)), clock_(std::move(clock)),
      systemRoot_(std::move(systemRoot)), uid_(uid), timeouts_(timeouts) {}

uid_t ClaudeCLIUsageClient::currentUser() { return ::getuid(); }

// An empty HOME counts as unset, so "HOME=" falls back to the password entry of the process's own
// user, not of uid_.
QString ClaudeCLIUsageClient::homeFolder(const Environment &environment) {
    const QString home = environment.home();
    if (!home.isEmpty()) return home;
    return passwordFileHome(currentUser());
}

::Result<QuotaSnapshot, ClaudeUsageFailure> ClaudeCLIUsageClient::fetch() const {
    using Fetched = ::Result<QuotaSnapshot, ClaudeUsageFailure>;
    // If no candidate gives a runnable file, the fetch ends before any process is started.
    const auto tool = locate();
    if (!tool) return Fetched::failure(ClaudeUsageFailure::cliMissing);

    // The sign-in status only names the plan and spares a usage run when signed out; when it
    // cannot be read the usage text decides.
    std::optional<QString> planName;
    // A failed run or unreadable status here is not an error: planName stays empty and the usage
    // run goes on.
    const auto authStatus =
        run(*tool, {QStringLiteral("auth"), QStringLiteral("status")}, timeouts_.authStatusMilliseconds);
    if (authStatus) {
        if (const auto status = ClaudeUsageParser::cliAuthStatus(authStatus.value().standardOutput)) {
            if (!status->loggedIn) return Fetched::failure(ClaudeUsageFailure::notLoggedIn);
            planName = status->planName;
        }
    }

    // A launch failure or time-out here becomes the fetch's failure, while a nonzero exit status
    // still has its output parsed.
    const auto usage =
        run(*tool, {QStringLiteral("-p"), QStringLiteral("/usage"), QStringLiteral("--no-session-persistence")},
            timeouts_.usageMilliseconds);
    if (!usage) return Fetched::failure(usage.error());
    const QString text = QString::fromUtf8(usage.value().standardOutput);
    // The snapshot is dated by clock_ and labelled with the plan from the status run, if there was
    // one.
    if (auto snapshot = ClaudeUsageParser::cliUsageSnapshot(text, clock_->now(), planName))
        return Fetched::success(std::move(*snapshot));
    // Text that does not parse is sorted by its wording: any mention of /login or not logged in,
    // in any letter case, reads as signed out; anything else reads as a reply with no usage
    // windows.
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("/login")) || lower.contains(QLatin1String("not logged in")))
        return Fetched::failure(ClaudeUsageFailure::notLoggedIn);
    return Fetched::failure(ClaudeUsageFailure::noUsageWindows);
}

// The order is the lookup order: the user's ~/.local/bin, then the two system folders under
// systemRoot_, then each versioned bundle in the support folder, newest first.
QStringList ClaudeCLIUsageClient::candidates() const {
    const QString home = homeFolder(environment_);
    QStringList paths{
        home + QStringLiteral("/.local/bin/claude"),
        systemRoot_ + QStringLiteral("/opt/homebrew/bin/claude"),
        systemRoot_ + QStringLiteral("/usr/local/bin/claude"),
    };

    const QString support = claudeSupportFolder(home);
    std::vector<std::pair<SemanticVersion, QString>> versions;
    // Entries whose names do not parse as a SemanticVersion are skipped; a missing support folder
    // gives no entries.
    for (const QString &name :
         QDir(support).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (const auto version = SemanticVersion::parse(name)) versions.emplace_back(*version, name);
    // Sorted by descending version, so 2.1.0 comes before 1.10.3; the sort is stable, so names
    // that parse to equal versions keep the directory's order.
    std::stable_sort(versions.begin(), versions.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[version, name] : versions)
        paths.append(support + u'/' + name + QStringLiteral("/claude.app/Contents/MacOS/claude"));
    return paths;
}

std::optional<QString> ClaudeCLIUsageClient::locate() const {
    // In place of a vendor signature, which this platform does not have: only a file that no
    // one but root or this user can have changed is run.
    for (const QString &candidate : candidates()) {
        // canonicalFilePath follows links and is empty for a path that does not exist, so absent
        // candidates are skipped and the check below sees the file that would actually run.
        const QString resolved = QFileInfo(candidate).canonicalFilePath();
        if (resolved.isEmpty()) continue;
        // The check uses uid_ and the resolved path, not the link that named it.
        if (!ExecutableCheck::isTrustedExecutable(resolved, uid_)) continue;
        return resolved;
    }
    return std::nullopt;
}

::Result<ClaudeCLIUsageClient::Output, ClaudeUsageFailure>
ClaudeCLIUsageClient::run(const QString &tool, const QStringList &arguments, int timeoutMilliseconds) const {
    using Ran = ::Result<Output, ClaudeUsageFailure>;
    // Every run shares the same environment, working folder, output cap, grace period and
    // cancellation flag; only the program, arguments and time-out differ.
    ProcessRequest request;
    request.program = tool;
    request.arguments = arguments;
    request.environment = toolEnvironment();
    request.workingDirectory = workingDirectory();
    request.outputLimit = outputLimit;
    request.timeoutMilliseconds = timeoutMilliseconds;
    request.terminateGraceMilliseconds = timeouts_.terminateGraceMilliseconds;
    request.cancelled = cancelled_;

    ProcessOutcome outcome = runner_->run(request);
    switch (outcome.status) {
    case ProcessOutcome::Status::failedToStart:
        return Ran::failure(ClaudeUsageFailure::launchFailed);
    // Cancellation is reported as timedOut, the same as an overrun.
    case ProcessOutcome::Status::timedOut:
    case ProcessOutcome::Status::cancelled:
        return Ran::failure(ClaudeUsageFailure::timedOut);
    case ProcessOutcome::Status::outputLimitExceeded:
        // Nothing past the limit would be read, so the tool has been stopped rather than drained.
        outcome.standardOutput.truncate(outputLimit);
        break;
    case ProcessOutcome::Status::exited:
    case ProcessOutcome::Status::crashed:
        break;
    }
    // A crash or a nonzero exit still counts as success here; the exit code travels in
    // terminationStatus and the output alone decides what fetch() makes of it.
    return Ran::success(Output{outcome.exitCode, std::move(outcome.standardOutput)});
}

QProcessEnvironment ClaudeCLIUsageClient::toolEnvironment() const {
    QProcessEnvironment tool;
    // PATH and LANG are fixed values rather than the caller's, and DISABLE_AUTOUPDATER is set to 1
    // for every run.
    tool.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin"));
    tool.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    tool.insert(QStringLiteral("DISABLE_AUTOUPDATER"), QStringLiteral("1"));
    // Each of these is copied only when environment_ has a value for it; an unset name stays unset
    // for the tool.
    for (const char *name : {"HOME", "USER", "LOGNAME", "TMPDIR"}) {
        const QString key = QString::fromLatin1(name);
        if (const auto value = environment_.value(key)) tool.insert(key, *value);
    }
    // When environment_ has no HOME, it is filled from uid_'s password entry, which can itself
    // come back empty.
    if (!tool.contains(QStringLiteral("HOME"))) tool.insert(QStringLiteral("HOME"), passwordFileHome(uid_));
    return tool;
}

QString ClaudeCLIUsageClient::workingDirectory() const {
    // The folder is created on every call, and QDir::mkpath's result is ignored.
    const QString folder = environment_.appDataFolder() + QStringLiteral("/ClaudeUsage");
    QDir().mkpath(folder);
    return folder;
}

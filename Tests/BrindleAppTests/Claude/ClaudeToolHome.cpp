/*
 * Builds a scratch home and system root for the usage-client tests. It writes a fake tool that
 * records its arguments, environment, folder and streams into the home and sources per-test
 * scripts. It also makes clients that run with the test environment, a settable clock and the
 * caller's uid.
 */
#include "ClaudeToolHome.h"

#include "BrindleCore/Foundation/ProcessRunner.h"
#include "SafeScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// mkpath follows the umask, so the leaf folder is set to 0755 afterwards; parent folders are not
// touched.
void makeFolders(const QString &folder) {
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// Every run appends its arguments to calls. auth records its environment, working folder and the
// targets of descriptors 0 and 2 before sourcing auth.sh, while -p sources usage.sh. A missing
// script leaves the output empty.
const char fakeTool[] = R"(#!/bin/sh
echo "$*" >> "$HOME/calls"
case "$1" in
auth)
  tr '\0' '\n' < /proc/$$/environ | sort > "$HOME/environment"
  pwd -P > "$HOME/cwd"
  readlink /proc/$$/fd/0 > "$HOME/stdin"
  readlink /proc/$$/fd/2 > "$HOME/stderr"
  if [ -f "$HOME/auth.sh" ]; then . "$HOME/auth.sh"; fi
  ;;
-p)
  if [ -f "$HOME/usage.sh" ]; then . "$HOME/usage.sh"; fi
  ;;
esac
)";
} // namespace

ClaudeToolHome::ClaudeToolHome()
    : dir_(SafeScratchFolder::root() + QStringLiteral("/claude-XXXXXX")),
      clock_(std::make_shared<SettableClock>(*Iso8601::parse(u"2026-12-10T10:00:00Z"))) {
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
    home_ = dir_.path() + QStringLiteral("/home");
    systemRoot_ = dir_.path() + QStringLiteral("/system");
    makeFolders(home_);
    makeFolders(systemRoot_);
    // safe_ requires the scratch folder to exist, the root to be non-empty, and chainIsSafe to
    // accept the scratch path.
    safe_ = dir_.isValid() && !SafeScratchFolder::root().isEmpty() && SafeScratchFolder::chainIsSafe(dir_.path());
}

QString ClaudeToolHome::writeFile(const QString &path, const QByteArray &contents, mode_t mode) {
    makeFolders(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed open writes nothing, but the chmod below still runs.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(contents);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

QString ClaudeToolHome::readHomeFile(const QString &relativePath) const {
    QFile file(home_ + u'/' + relativePath);
    // A missing file reads as an empty string, so tests can compare without checking first.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QString ClaudeToolHome::installFakeTool(const QString &path) const { return writeFile(path, fakeTool, 0755); }

void ClaudeToolHome::scriptAuth(const QByteArray &shell) const { writeFile(home_ + QStringLiteral("/auth.sh"), shell); }

void ClaudeToolHome::scriptUsage(const QByteArray &shell) const {
    writeFile(home_ + QStringLiteral("/usage.sh"), shell);
}

// Includes an extra PATH folder and an API key variable; the CLI tests check that neither reaches
// the tool.
Environment ClaudeToolHome::environment() const {
    return Environment({
        {QStringLiteral("HOME"), home_},
        {QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/.local/share")},
        {QStringLiteral("USER"), QStringLiteral("tester")},
        {QStringLiteral("LOGNAME"), QStringLiteral("tester")},
        {QStringLiteral("TMPDIR"), home_ + QStringLiteral("/tmp")},
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/opt/elsewhere")},
        {QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("must-not-leak")},
    });
}

ClaudeCLIUsageClient::Timeouts ClaudeToolHome::fastTimeouts() {
    ClaudeCLIUsageClient::Timeouts timeouts;
    timeouts.authStatusMilliseconds = 5000;
    timeouts.usageMilliseconds = 5000;
    timeouts.terminateGraceMilliseconds = 300;
    return timeouts;
}

ClaudeCLIUsageClient ClaudeToolHome::client(ClaudeCLIUsageClient::Timeouts timeouts) const {
    // Each client gets a fresh runner but shares the clock, so results can be compared with
    // clock()->now().
    return ClaudeCLIUsageClient(std::make_shared<QProcessRunner>(), environment(), clock_, systemRoot_, ::getuid(),
                                timeouts);
}

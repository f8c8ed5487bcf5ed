#pragma once

#include "BrindleSleepHelper/HelperError.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// The program's command line: "--install <uid>" once, through the administrator prompt, and "--run"
// from then on, started by systemd.
namespace BrindleSleepHelper {
// What the command line acts on; the real program fills it from the process.
struct Start {
    std::uint32_t effectiveUid = 0;
    // PKEXEC_UID when pkexec started the program: the user who asked, as pkexec vouches for it.
    std::optional<QByteArray> pkexecUid;
    std::function<std::optional<HelperFailure>(std::uint32_t uid)> install;
    std::function<int()> run;
    std::function<void(const QByteArray &line)> writeError;
};

// Decimal text of an unsigned 32-bit number with an optional leading "+".
std::optional<std::uint32_t> parseUserId(const QString &text);

// Runs the mode the arguments (those after the program name) ask for and gives the exit status.
int main(const QStringList &arguments, const Start &start);
} // namespace BrindleSleepHelper

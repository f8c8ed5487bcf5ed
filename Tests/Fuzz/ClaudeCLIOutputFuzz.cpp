// What the Claude tool prints, as the usage client reads it: the first piece is the output of
// "claude auth status", the second the usage text, read at an ordinary moment and at the edges
// of the dates the program can name, since its reset times carry no year of their own.
#include "BrindleCore/Claude/ClaudeUsageParser.h"
#include "FuzzSupport.h"
#include "QuotaChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QList<QByteArray> pieces = Fuzz::parts(data, size, 2);
    const auto status = ClaudeUsageParser::cliAuthStatus(pieces[0]);
    const std::optional<QString> planName = status ? status->planName : std::nullopt;

    const QString text = QString::fromUtf8(pieces.value(1, pieces[0]));
    if (const auto snapshot = ClaudeUsageParser::cliUsageSnapshot(text, Fuzz::now, planName))
        Fuzz::checkSnapshot(*snapshot);
    // A clock at the ends of the calendar may roll a reset past them; that must stay defined.
    for (const double seconds : {Date::latestEpochSeconds - 3600, -62135596800.0 + 3600})
        (void)ClaudeUsageParser::cliUsageSnapshot(text, Date::fromSecondsSince1970(seconds), planName);
    return 0;
}

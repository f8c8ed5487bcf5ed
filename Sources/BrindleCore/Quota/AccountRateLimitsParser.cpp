/*
 * Parses one reply line into a quota snapshot in fixed steps: the top object, then its "result"
 * object, then the record chosen for the "codex" limit, then its two windows and plan type, handed
 * to CodexSnapshotAssembler::assemble. A failure at any step returns none.
 */
#include "BrindleCore/Quota/AccountRateLimitsParser.h"

#include "BrindleCore/Foundation/LooseJson.h"
#include "BrindleCore/Quota/CodexSnapshotAssembler.h"

namespace AccountRateLimitsParser {

namespace {
// Supplies the member names used by the live reply to the shared window reader.
std::optional<QuotaWindow> readWindow(const QJsonObject &record, QStringView key) {
    return CodexSnapshotAssembler::readWindow(record, key, {u"usedPercent", u"resetsAt", u"windowDurationMins"});
}

// Prefers the "codex" entry of the per-limit map. Failing that, it accepts the single "rateLimits"
// record only when its limitId is exactly "codex", so a record without limitId is rejected.
std::optional<QJsonObject> chooseRecord(const QJsonObject &result) {
    if (const auto byId = LooseJson::object(result, u"rateLimitsByLimitId"))
        if (const auto codex = LooseJson::object(*byId, u"codex")) return codex;
    if (const auto limits = LooseJson::object(result, u"rateLimits")) {
        const auto limitId = LooseJson::string(*limits, u"limitId");
        if (limitId && *limitId == u"codex") return limits;
    }
    return std::nullopt;
}
} // namespace

std::optional<QuotaSnapshot> snapshot(const QByteArray &line, Date observedAt) {
    const auto top = LooseJson::parseObject(line);
    if (!top) return std::nullopt;
    const auto result = LooseJson::object(*top, u"result");
    if (!result) return std::nullopt;
    const auto record = chooseRecord(*result);
    if (!record) return std::nullopt;
    // A window that fails to read is passed as none; assemble returns no snapshot only when both
    // are none.
    return CodexSnapshotAssembler::assemble(readWindow(*record, u"primary"), readWindow(*record, u"secondary"),
                                            LooseJson::string(*record, u"planType"), observedAt);
}

} // namespace AccountRateLimitsParser

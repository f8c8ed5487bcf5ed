#include "BrindleCore/SessionLog/QuotaParser.h"

#include "BrindleCore/Foundation/LooseJson.h"
#include "BrindleCore/Quota/CodexSnapshotAssembler.h"

namespace QuotaParser {

namespace {
// A boolean `used_percent` is refused, as every other number of a rate-limit record is: a
// window that says "true" percent used says nothing we can show.
std::optional<QuotaWindow> readWindow(const QJsonObject &record, QStringView key) {
    return CodexSnapshotAssembler::readWindow(record, key, {u"used_percent", u"resets_at", u"window_minutes"});
}

bool isString(const QJsonObject &object, QStringView key, QStringView expected) {
    const auto value = LooseJson::string(object, key);
    return value && *value == expected;
}

// Whether a \u escape of one of the letters of "codex" (c, o, d, e, x) starts at `at`.
bool escapesACodexLetter(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at + 2] != '0' || text[at + 3] != '0') return false;
    const char high = text[at + 4];
    const char low = static_cast<char>(text[at + 5] | 0x20); // hex digits in either case
    if (high == '6') return low == '3' || low == 'f' || low == '4' || low == '5';
    return high == '7' && low == '8';
}
} // namespace

bool mayHoldRecord(std::string_view text) {
    // Most lines of a session log are long messages and tool output, not worth parsing.
    bool marked = false;
    for (const std::string_view marker : recordMarkers)
        if (text.find(marker) != std::string_view::npos) {
            marked = true;
            break;
        }
    if (!marked) return false;
    // Token counts of other limits, and tool output full of escapes (terminal colours, other
    // scripts), cannot hold the Codex limit id.
    if (text.find(R"("codex")") != std::string_view::npos) return true;
    for (std::size_t at = text.find(R"(\u)"); at != std::string_view::npos; at = text.find(R"(\u)", at + 2))
        if (escapesACodexLetter(text, at)) return true;
    return false;
}

std::optional<QuotaSnapshot> snapshot(const QString &line) { return snapshot(QByteArrayView(line.toUtf8())); }

std::optional<QuotaSnapshot> snapshot(QByteArrayView utf8Line) {
    if (!mayHoldRecord(std::string_view(utf8Line.data(), static_cast<std::size_t>(utf8Line.size()))))
        return std::nullopt;
    const auto top = LooseJson::parseObject(QByteArray::fromRawData(utf8Line.data(), utf8Line.size()));
    if (!top || !isString(*top, u"type", u"event_msg")) return std::nullopt;
    const auto payload = LooseJson::object(*top, u"payload");
    if (!payload || !isString(*payload, u"type", u"token_count")) return std::nullopt;
    const auto record = LooseJson::object(*payload, u"rate_limits");
    if (!record || !isString(*record, u"limit_id", u"codex")) return std::nullopt;

    const auto timestamp = LooseJson::string(*top, u"timestamp");
    if (!timestamp) return std::nullopt;
    const auto observedAt = Iso8601::parse(*timestamp);
    if (!observedAt) return std::nullopt;

    return CodexSnapshotAssembler::assemble(readWindow(*record, u"primary"), readWindow(*record, u"secondary"),
                                            LooseJson::string(*record, u"plan_type"), *observedAt);
}

} // namespace QuotaParser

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

// Most lines of a session log are long messages and tool output, not worth parsing.
bool mayBeRecord(QByteArrayView line) {
    const std::string_view text(line.data(), static_cast<std::size_t>(line.size()));
    for (const std::string_view marker : recordMarkers)
        if (text.find(marker) != std::string_view::npos) return true;
    return false;
}
} // namespace

std::optional<QuotaSnapshot> snapshot(const QString &line) { return snapshot(QByteArrayView(line.toUtf8())); }

std::optional<QuotaSnapshot> snapshot(QByteArrayView utf8Line) {
    if (!mayBeRecord(utf8Line)) return std::nullopt;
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

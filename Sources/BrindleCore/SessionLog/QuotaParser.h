#pragma once

#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <string_view>

// Turns one line of a Codex session log into a Codex snapshot: only "token_count" events whose
// rate-limit record is Codex's are used; every other line gives none.
namespace QuotaParser {
// The text of every record holds one of these: "token_count" is its event's type, and a \u escape
// is the only other way to write that. A line with neither is no record and need not be parsed.
inline constexpr std::array<std::string_view, 2> recordMarkers = {"token_count", "\\u"};

// Whether the bytes of a line leave room for a record: a marker, and the limit id "codex" written
// either plainly or with some of its letters as \u escapes. A line refused here would give none.
bool mayHoldRecord(std::string_view utf8Line);

std::optional<QuotaSnapshot> snapshot(const QString &line);
// The same for a line already held as UTF-8 bytes, without its line break.
std::optional<QuotaSnapshot> snapshot(QByteArrayView utf8Line);
} // namespace QuotaParser

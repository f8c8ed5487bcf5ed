#pragma once

#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QByteArray>

// Reads the Codex tool's reply to "account/rateLimits/read" into a snapshot of Codex.
// Every defect gives none, silently; the client tells why from the reply's error member.
namespace AccountRateLimitsParser {
// `line`: one complete reply line (UTF-8 JSON, no line feed). Pure; callable from any thread.
std::optional<QuotaSnapshot> snapshot(const QByteArray &line, Date observedAt);
} // namespace AccountRateLimitsParser

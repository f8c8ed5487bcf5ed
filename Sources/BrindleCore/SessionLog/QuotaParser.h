#pragma once

#include "Quota/QuotaSnapshot.h"

#include <QByteArrayView>
#include <QString>

// Turns one line of a Codex session log into a Codex snapshot: only "token_count" events whose
// rate-limit record is Codex's are used; every other line gives none.
namespace QuotaParser {
std::optional<QuotaSnapshot> snapshot(const QString &line);
// The same for a line already held as UTF-8 bytes, without its line break.
std::optional<QuotaSnapshot> snapshot(QByteArrayView utf8Line);
} // namespace QuotaParser

/*
 * Builds the Claude reset-state setting with no default state. It reads through the
 * record-document codec and writes with a lambda that stores each present state as its encoded
 * bytes.
 */
#include "BrindleApp/Quota/ClaudeQuotaResetStateStore.h"

#include "BrindleCore/Settings/SettingCodecs.h"

ClaudeQuotaResetStateStore::ClaudeQuotaResetStateStore(SettingsStore &defaults)
    : state_(defaults, key, std::nullopt, SettingCodecs::recordDocument<QuotaResetNotificationState>(),
             // Every state is kept as it encodes, as it always was.
             [](const std::optional<QuotaResetNotificationState> &state) -> std::optional<SettingsValue> {
                 // An absent state writes no settings value.
                 if (!state) return std::nullopt;
                 return std::optional<SettingsValue>(std::in_place, std::in_place_type<QByteArray>, state->encode());
             }) {}

/*
 * Builds the store's four settings over one SettingsStore: the notification state as JSON bytes,
 * and three id sets as sorted text lists. Each Setting is given its key, a default, a decoder and
 * an encoder from the helpers below. The helpers are local to this file, so every key in it is
 * read and written the same way.
 */
#include "BrindleCore/Tasks/TaskStatusStore.h"

#include "BrindleCore/Settings/SettingCodecs.h"

namespace {

// A stored value that is not bytes gives the outer none, meaning it could not be decoded. Bytes go
// to TaskNotificationState::fromJson, and its result, even an empty one, becomes the decoded
// value.
Setting<std::optional<TaskNotificationState>>::Decode stateDocument() {
    return [](const SettingsValue &stored) -> std::optional<std::optional<TaskNotificationState>> {
        const QByteArray *json = std::get_if<QByteArray>(&stored);
        if (!json) return std::nullopt;
        return TaskNotificationState::fromJson(*json);
    };
}

// Encoding none gives no stored value at all; a state is stored as the bytes of its toJson.
Setting<std::optional<TaskNotificationState>>::Encode stateDocumentOrNone() {
    return [](const std::optional<TaskNotificationState> &state) -> std::optional<SettingsValue> {
        if (!state) return std::nullopt;
        return std::optional<SettingsValue>(std::in_place, std::in_place_type<QByteArray>, state->toJson());
    };
}

// Each id set defaults to empty and is read through textSet. It is written through sortedTexts,
// told to leave the key out when the set is empty.
Setting<QSet<QString>> idSet(SettingsStore &defaults, const QString &key) {
    return {defaults,
            key,
            {},
            SettingCodecs::textSet(),
            SettingCodecs::sortedTexts(SettingCodecs::EmptySet::byLeavingTheKeyOut)};
}

} // namespace

TaskStatusStore::TaskStatusStore(SettingsStore &defaults)
    : notificationState(defaults, notificationStateKey, std::nullopt, stateDocument(), stateDocumentOrNone()),
      hiddenDesktopThreadIDs(idSet(defaults, hiddenDesktopThreadIDsKey)),
      collapsedDesktopThreadGroupIDs(idSet(defaults, collapsedDesktopThreadGroupIDsKey)),
      expandedDesktopThreadGroupIDs(idSet(defaults, expandedDesktopThreadGroupIDsKey)) {}

// The settings file as the store loads it at start, then the records kept in it as their
// owners read them. What the file decodes to must encode back to the same values, and a store
// that wrote them must be read back by the next start the same.
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/SessionLog/QuotaResetNotificationState.h"
#include "BrindleCore/Tasks/TaskNotificationState.h"
#include "BrindleCore/Tasks/TaskStatusStore.h"
#include "FuzzSupport.h"

namespace {
QHash<QString, SettingsValue> everything(const SettingsStore &store) {
    QHash<QString, SettingsValue> values;
    for (const QString &key : store.keys())
        if (const auto value = store.value(key)) values.insert(key, *value);
    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    bool skipped = false;
    if (const auto decoded = JsonFileSettingsStore::decode(bytes, &skipped)) {
        bool skippedAgain = false;
        const auto again = JsonFileSettingsStore::decode(JsonFileSettingsStore::encode(*decoded), &skippedAgain);
        Fuzz::require(again.has_value() && !skippedAgain, "settings that their own decoder refuses once encoded");
        Fuzz::require(*again == *decoded, "settings that change through their own encoding");
    }

    const QString path = Fuzz::freshScratchFolder() + QStringLiteral("/settings.json");
    Fuzz::writeFile(path, bytes);
    JsonFileSettingsStore store(path);
    const QHash<QString, SettingsValue> loaded = everything(store);
    for (const SettingsValue &value : loaded) {
        const QByteArray *record = std::get_if<QByteArray>(&value);
        if (!record) continue;
        (void)CodexResetCache::decode(*record);
        (void)QuotaResetNotificationState::decode(*record);
        (void)TaskNotificationState::fromJson(*record);
    }
    const TaskStatusStore tasks(store);
    (void)tasks.notificationState.value();
    (void)tasks.hiddenDesktopThreadIDs.value();
    (void)tasks.collapsedDesktopThreadGroupIDs.value();
    (void)tasks.expandedDesktopThreadGroupIDs.value();

    // A change makes the store write every value; the next start must read the same.
    store.setValue(QStringLiteral("fuzzMarker"), SettingsValue{true});
    Fuzz::require(store.lastWriteSucceeded(), "the settings could not be written");
    const JsonFileSettingsStore reopened(path);
    QHash<QString, SettingsValue> expected = loaded;
    expected.insert(QStringLiteral("fuzzMarker"), SettingsValue{true});
    Fuzz::require(everything(reopened) == expected, "settings that change when written and read again");
    return 0;
}

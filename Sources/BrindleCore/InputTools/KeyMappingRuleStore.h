#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRule.h"
#include "BrindleCore/Settings/Setting.h"

#include <QList>
#include <QUuid>
#include <functional>

// The key-mapping rules under "globalKeyMappingRules", and their one-time migration from the older
// double-Command-tap settings.
namespace KeyMappingRuleStore {

inline constexpr const char *rulesKey = "globalKeyMappingRules";

// The stored list as its JSON document; none when no data is stored under the key.
Setting<std::optional<QByteArray>> rulesDocument(SettingsStore &settings);

// The stored list; an unreadable one gives no rules (and stays stored, see `save`). With no data
// under the key, the older settings become one rule (note "Codex"), which is saved at once (and
// kept for this run should the file refuse it).
// `makeId` gives the new rule's id (random in the program, fixed in tests). `reidentified` counts the
// rules that repeated an earlier rule's id and were given a new one (see KeyMappingRuleCoding).
QList<KeyMappingRule> load(SettingsStore &settings, const std::function<QUuid()> &makeId = &QUuid::createUuid,
                           qsizetype *reidentified = nullptr);
// Whether stored rules could not be read: the list there now, or one set aside by a save.
bool hasUnreadableRules(const SettingsStore &settings);
// The user's change: stores the list as JSON data, first setting aside an unreadable stored value.
// False when the settings file refused it.
bool save(const QList<KeyMappingRule> &rules, SettingsStore &settings);

} // namespace KeyMappingRuleStore

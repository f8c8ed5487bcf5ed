#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/MouseGestureRule.h"
#include "BrindleCore/Settings/Setting.h"

#include <QByteArray>
#include <QList>

// The seven rules a new user starts with, and the stored rule list under "mouseGestureRules".
namespace MouseGestureRuleDefaults {

inline constexpr const char *rulesKey = "mouseGestureRules";

// Fixed ids, the same on every machine.
const QList<MouseGestureRule> &rules();

QByteArray encode(const QList<MouseGestureRule> &rules);
// All or nothing: one unreadable rule fails the whole list.
Result<QList<MouseGestureRule>, StoredJson::Error> decode(const QByteArray &data);

// The stored list: the defaults when nothing is stored (not written back); the stored list as it
// is, unusable rules included; the empty list when the stored value is not data or does not decode.
Setting<QList<MouseGestureRule>> rulesSetting(SettingsStore &settings);

QList<MouseGestureRule> load(SettingsStore &settings);
// Whether stored rules could not be read: the list there now, or one set aside by a save.
bool hasUnreadableRules(const SettingsStore &settings);
// The user's change: stores the list as JSON data, first setting aside an unreadable stored value.
// False when the settings file refused it.
bool save(const QList<MouseGestureRule> &rules, SettingsStore &settings);

} // namespace MouseGestureRuleDefaults

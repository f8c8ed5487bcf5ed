#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/InputTools/KeyMappingRule.h"
#include "BrindleCore/InputTools/StoredJson.h"

#include <QByteArray>
#include <QList>

// The stored form of the key-mapping rule list: a compact JSON array of rule objects. A trigger is
// an object with exactly one member named after its kind: {"shortcut": {"_0": {...}}} or
// {"modifierTap": {"keyCodes": [...], "tapCount": n}}.
namespace KeyMappingRuleCoding {

QByteArray encode(const QList<KeyMappingRule> &rules);
// All or nothing: one bad member of one rule fails the whole list. A rule whose id an earlier
// rule already has (a hand-edited or merged file) gets a new id made from its old id and its place,
// the same at every reading, so that every rule keeps its own tap recogniser and the conflict rules
// see both; `reidentified` counts them.
Result<QList<KeyMappingRule>, StoredJson::Error> decode(const QByteArray &data, qsizetype *reidentified = nullptr);

} // namespace KeyMappingRuleCoding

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
// All or nothing: one bad member of one rule fails the whole list.
Result<QList<KeyMappingRule>, StoredJson::Error> decode(const QByteArray &data);

} // namespace KeyMappingRuleCoding

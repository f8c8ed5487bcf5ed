#pragma once

#include "BrindleCore/InputTools/KeyMappingShortcut.h"
#include "BrindleCore/InputTools/KeyMappingTrigger.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One global key-mapping rule. The trigger and target stay absent until the user records them.
struct KeyMappingRule {
    QUuid id;
    std::optional<KeyMappingTrigger> trigger;
    std::optional<KeyMappingShortcut> target;
    QString note;
    bool isEnabled = false;

    // A valid trigger and a valid target; enabled or not.
    bool isComplete() const;
    // The first other enabled rule of `rules` (in list order) whose trigger conflicts with `rule`'s.
    // None when `rule` is disabled or has no trigger; validity is not looked at.
    static std::optional<KeyMappingRule> conflictingRule(const KeyMappingRule &rule,
                                                         const QList<KeyMappingRule> &rules);

    bool operator==(const KeyMappingRule &) const = default;
};

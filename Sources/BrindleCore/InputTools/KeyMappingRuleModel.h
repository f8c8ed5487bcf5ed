#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRule.h"
#include "BrindleCore/InputTools/RuleEditorTexts.h"
#include "BrindleCore/InputTools/RuleTableModel.h"
#include "BrindleCore/Text/AppText.h"

#include <QList>
#include <optional>

// The key-mapping rules as a table: one row per stored rule, in stored order, and the columns
// trigger, target, note and enabled. Every change is stored at once; a change that would give two
// enabled rules conflicting triggers is refused and nothing is stored. Views show it; the model
// knows no widget. Main thread.
class KeyMappingRuleModel final : public RuleTableModel {
    Q_OBJECT
public:
    enum Column { source, target, note, enabled };

    // `store` must outlive the model. Nothing is read until `reload`.
    KeyMappingRuleModel(SettingsStore &store, AppText text, QObject *parent = nullptr);

    // Reads the stored rules again (the older settings become a rule on the first read). Gives
    // how many rules repeated an earlier rule's id and were read with a new one; the next store
    // keeps the new ids.
    qsizetype reload();
    const QList<KeyMappingRule> &rules() const { return rules_; }
    // Whether the stored rules could not be read, now or before the last save set them aside.
    bool hasUnreadableRules() const;
    // Some enabled rule fires on a double tap of Super or Alt: the desktop gets its first tap too (the
    // overview on Super, a menu bar on Alt), since that tap is over before it is known to be one.
    bool hasDoubleTapSeenByDesktop() const;

    // "未设置" / "Not Set", a chord, a modifier tap, or a system action's name.
    QString display(const std::optional<KeyMappingTrigger> &trigger) const;
    QString display(const std::optional<KeyMappingShortcut> &target) const;

    // A new rule at the end: no trigger, no target, no note, enabled.
    int addRule() override;
    bool removeRule(int row) override;
    // Stores `rule` at `row` unless its new trigger, or the rule switched on, conflicts with
    // another enabled rule's trigger; false then, with `refused` emitted and the row shown again
    // as it is, or for a row outside the list. A target that cannot be sent here is refused
    // (`targetRefused`) unless the rule has it already.
    bool replaceRule(int row, const KeyMappingRule &rule);
    bool setTrigger(int row, const std::optional<KeyMappingTrigger> &trigger);
    bool setTarget(int row, const std::optional<KeyMappingShortcut> &target);

    // Display: the texts above and the note; edit: the note; check state: enabled.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The note (edit role) as typed, and enabled (check state role), which may be refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A change was refused: `conflicting` keeps its trigger.
    void refused(const KeyMappingRule &conflicting);
    // A target that cannot be sent here was refused, for `reason`.
    void targetRefused(const QString &reason);

private:
    int ruleCount() const override { return int(rules_.size()); }
    bool save() override;
    void readBack() override { reload(); }

    SettingsStore &store_;
    AppText text_;
    RuleEditorTexts texts_;
    QList<KeyMappingRule> rules_;
};

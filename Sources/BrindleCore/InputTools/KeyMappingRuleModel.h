#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRule.h"
#include "BrindleCore/Text/AppText.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>

// The key-mapping rules as a table: one row per stored rule, in stored order, and the columns
// trigger, target, note and enabled. Every change is stored at once; a change that would give two
// enabled rules conflicting triggers is refused and nothing is stored. Views show it; the model
// knows no widget. Main thread.
class KeyMappingRuleModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { source, target, note, enabled, columnCount_ };

    // `store` must outlive the model. Nothing is read until `reload`.
    KeyMappingRuleModel(SettingsStore &store, AppText text, QObject *parent = nullptr);

    // Reads the stored rules again (the older settings become a rule on the first read).
    void reload();
    const QList<KeyMappingRule> &rules() const { return rules_; }
    // Whether the stored rules could not be read, now or before the last save set them aside.
    bool hasUnreadableRules() const;

    // "未设置" / "Not Set", a chord, a modifier tap, or a system action's name.
    QString display(const std::optional<KeyMappingTrigger> &trigger) const;
    QString display(const std::optional<KeyMappingShortcut> &target) const;

    // A new rule at the end: no trigger, no target, no note, enabled. Gives its row.
    int addRule();
    // False for a row outside the list.
    bool removeRule(int row);
    // Stores `rule` at `row` unless another enabled rule's trigger conflicts with it; false then,
    // with `refused` emitted, or for a row outside the list.
    bool replaceRule(int row, const KeyMappingRule &rule);
    bool setTrigger(int row, const std::optional<KeyMappingTrigger> &trigger);
    // A target that cannot be sent here is refused (`targetRefused`) unless the rule has it already.
    bool setTarget(int row, const std::optional<KeyMappingShortcut> &target);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display: the texts above and the note; edit: the note; check state: enabled.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The note (edit role) as typed, and enabled (check state role), which may be refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The rules were stored; the engine takes them up.
    void rulesStored();
    // A change was refused: `conflicting` keeps its trigger.
    void refused(const KeyMappingRule &conflicting);
    // A target that cannot be sent here was refused, for `reason`.
    void targetRefused(const QString &reason);

private:
    bool isValidRow(int row) const { return row >= 0 && row < rules_.size(); }
    void store();

    SettingsStore &store_;
    AppText text_;
    QList<KeyMappingRule> rules_;
};

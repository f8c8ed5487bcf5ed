#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/MouseGestureRule.h"
#include "BrindleCore/InputTools/RuleEditorTexts.h"
#include "BrindleCore/InputTools/RuleTableModel.h"
#include "BrindleCore/Text/AppText.h"

#include <QList>

// The mouse-gesture rules as a table: one row per stored rule, in stored order, and the columns
// gesture, filter, action, note, fire-immediately and enabled. Every change is stored at once;
// a rule stored without strokes is shown, and stored again, with one stroke down. Views show it;
// the model knows no widget. Main thread.
class GestureRuleModel final : public RuleTableModel {
    Q_OBJECT
public:
    enum Column { gesture, filter, action, note, immediate, enabled };

    // `store` must outlive the model. Nothing is read until `reload`.
    GestureRuleModel(SettingsStore &store, AppText text, QObject *parent = nullptr);

    // Reads the stored rules again (the defaults when none are stored, which are not written);
    // repairs and stores rules without strokes.
    void reload();
    const QList<MouseGestureRule> &rules() const { return rules_; }
    bool hasUnreadableRules() const;

    // The action cell's text: a system action's name, the chord, or "录制快捷键" / "Record Shortcut".
    QString actionTitle(const MouseGestureRule &rule) const;

    // A new rule at the end: one stroke down, every application, enabled, no action yet.
    int addRule() override;
    bool removeRule(int row) override;
    // Stores `rule` at `row`; false for a row outside the list.
    bool replaceRule(int row, const MouseGestureRule &rule);

    // Display: the gesture's arrows, the filter, the action title and the note; edit: the strokes'
    // raw values, the filter and the note as stored; check state: the two switches.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    int ruleCount() const override { return int(rules_.size()); }
    bool save() override;
    void readBack() override { reload(); }

    SettingsStore &store_;
    AppText text_;
    RuleEditorTexts texts_;
    QList<MouseGestureRule> rules_;
};

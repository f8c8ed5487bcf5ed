#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/MouseGestureRule.h"
#include "BrindleCore/Text/AppText.h"

#include <QAbstractTableModel>
#include <QList>

// The mouse-gesture rules as a table: one row per stored rule, in stored order, and the columns
// gesture, filter, action, note, fire-immediately and enabled. Every change is stored at once;
// a rule stored without strokes is shown, and stored again, with one stroke down. Views show it;
// the model knows no widget. Main thread.
class GestureRuleModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { gesture, filter, action, note, immediate, enabled, columnCount_ };

    // `store` must outlive the model. Nothing is read until `reload`.
    GestureRuleModel(SettingsStore &store, AppText text, QObject *parent = nullptr);

    // Reads the stored rules again (the defaults when none are stored, which are not written);
    // repairs and stores rules without strokes.
    void reload();
    const QList<MouseGestureRule> &rules() const { return rules_; }
    bool hasUnreadableRules() const;

    // The action cell's text: a system action's name, the chord, or "录制快捷键" / "Record Shortcut".
    QString actionTitle(const MouseGestureRule &rule) const;

    // A new rule at the end: one stroke down, every application, enabled, no action yet. Gives its row.
    int addRule();
    bool removeRule(int row);
    // Stores `rule` at `row`; false for a row outside the list.
    bool replaceRule(int row, const MouseGestureRule &rule);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display: the gesture's arrows, the filter, the action title and the note; edit: the filter
    // and the note as stored; check state: the two switches.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The rules were stored; the gesture tool takes them up.
    void rulesStored();

private:
    bool isValidRow(int row) const { return row >= 0 && row < rules_.size(); }
    void store();

    SettingsStore &store_;
    AppText text_;
    QList<MouseGestureRule> rules_;
};

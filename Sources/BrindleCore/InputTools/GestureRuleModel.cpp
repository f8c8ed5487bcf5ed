/*
 * Table model over the mouse-gesture rules in `rules_`, loaded and saved through
 * MouseGestureRuleDefaults. The base class gets the column titles, then the columns answering text
 * (gesture, filter, note) and checks (immediate, enabled). The rows are changed through its
 * `append`, `removeAt` and `replaceAt`. `save` and `readBack` override its hooks with the store's
 * save and `reload`. `setData` edits a copy of one rule and commits it through `replaceRule`.
 */
#include "BrindleCore/InputTools/GestureRuleModel.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

GestureRuleModel::GestureRuleModel(SettingsStore &store, AppText text, QObject *parent)
    : RuleTableModel({RuleEditorTexts(text).gesture(), RuleEditorTexts(text).filter(), RuleEditorTexts(text).action(),
                      RuleEditorTexts(text).description(), QStringLiteral("\u26A1\uFE0F"),
                      RuleEditorTexts(text).enabled()},
                     {gesture, filter, note}, {immediate, enabled}, parent),
      store_(store), text_(text), texts_(text) {}

void GestureRuleModel::reload() {
    QList<MouseGestureRule> read = MouseGestureRuleDefaults::load(store_);
    bool repaired = false;
    for (MouseGestureRule &rule : read) {
        // Only rules with no strokes get one down stroke; `repaired` decides whether anything is
        // written.
        if (!rule.gesture.isEmpty()) continue;
        rule.gesture = {MouseGestureDirection::down};
        repaired = true;
    }
    // Rules are replaced before `keep`, so the repaired list is what the store gets.
    resetTo(rules_, std::move(read));
    if (!repaired) return;
    // The program's own repair, not the user's change: kept for this run even if the file refuses it.
    MouseGestureRuleDefaults::rulesSetting(store_).keep(rules_);
    // Signalled only after a repair; a plain reload leaves the store alone.
    Q_EMIT rulesStored();
}

bool GestureRuleModel::hasUnreadableRules() const { return MouseGestureRuleDefaults::hasUnreadableRules(store_); }

QString GestureRuleModel::actionTitle(const MouseGestureRule &rule) const {
    // A rule without a valid shortcut shows the record prompt. A chord that is a system action
    // shows that action's localized name; any other chord shows as text.
    if (!rule.hasValidShortcut()) return texts_.recordShortcut();
    if (const auto action = SystemGestureAction::action(rule.keyCode, rule.modifierFlags))
        return action->localizedName(text_.language);
    return KeyboardShortcut::displayString(rule.keyCode, rule.modifierFlags);
}

bool GestureRuleModel::save() { return MouseGestureRuleDefaults::save(rules_, store_); }

int GestureRuleModel::addRule() {
    MouseGestureRule rule;
    // A new random id, so it differs from every existing rule's id.
    rule.id = QUuid::createUuid();
    rule.gesture = {MouseGestureDirection::down};
    rule.appFilter = QStringLiteral("*");
    rule.isEnabled = true;
    return append(rules_, rule);
}

bool GestureRuleModel::removeRule(int row) { return removeAt(rules_, row); }

bool GestureRuleModel::replaceRule(int row, const MouseGestureRule &rule) { return replaceAt(rules_, row, rule); }

QVariant GestureRuleModel::data(const QModelIndex &index, int role) const {
    // An invalid index or a row out of range gives an empty value.
    if (!index.isValid() || !isValidRow(index.row())) return {};
    const MouseGestureRule &rule = rules_[index.row()];
    const bool shown = role == Qt::DisplayRole;
    const bool edited = role == Qt::DisplayRole || role == Qt::EditRole;
    switch (index.column()) {
    case gesture:
        // The edit role gives the raw stroke values, the same form `setData` accepts back.
        if (role == Qt::EditRole) {
            QStringList strokes;
            for (const MouseGestureDirection direction : rule.gesture)
                strokes << MouseGestureDirections::toRawValue(direction);
            return strokes;
        }
        return shown ? QVariant(rule.displayGesture()) : QVariant();
    case filter:
        // Filter and note answer the display and edit roles alike with the stored text.
        return edited ? QVariant(rule.appFilter) : QVariant();
    case action:
        return shown ? QVariant(actionTitle(rule)) : QVariant();
    case note:
        return edited ? QVariant(rule.note) : QVariant();
    case immediate:
        return role == Qt::CheckStateRole ? checkState(rule.firesImmediately) : QVariant();
    case enabled:
        return role == Qt::CheckStateRole ? checkState(rule.isEnabled) : QVariant();
    default:
        return {};
    }
}

bool GestureRuleModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || !isValidRow(index.row())) return false;
    MouseGestureRule changed = rules_[index.row()];
    // Read for every edit, but used only by the two check-state columns.
    const bool checked = isChecked(value);
    if (index.column() == gesture && role == Qt::EditRole) {
        // One or two strokes of the eight directions; anything else is refused.
        QList<MouseGestureDirection> strokes;
        for (const QString &raw : value.toStringList()) {
            const std::optional<MouseGestureDirection> direction = MouseGestureDirections::fromRawValue(raw);
            // One unknown stroke refuses the whole edit and leaves the rule unchanged.
            if (!direction) return false;
            strokes << *direction;
        }
        // An empty list or three strokes are refused, so an edit never leaves a rule without
        // strokes.
        if (strokes.isEmpty() || strokes.size() > 2) return false;
        changed.gesture = strokes;
    } else if (index.column() == filter && role == Qt::EditRole) {
        // Kept exactly as typed: blanks around "|" are the user's to keep.
        changed.appFilter = value.toString();
    } else if (index.column() == note && role == Qt::EditRole) {
        changed.note = value.toString();
    } else if (index.column() == immediate && role == Qt::CheckStateRole) {
        changed.firesImmediately = checked;
    } else if (index.column() == enabled && role == Qt::CheckStateRole) {
        changed.isEnabled = checked;
    } else {
        // Any other pair of column and role, including every role of the action column, is
        // refused.
        return false;
    }
    return replaceRule(index.row(), changed);
}

/*
 * Wraps the rule list in a table model. reload fills rules_ from KeyMappingRuleStore, and data
 * turns each rule into column texts. Every edit goes through replaceRule, which checks the target
 * and any trigger conflict before handing the row to replaceAt. setTrigger, setTarget and setData
 * each copy the stored rule, change one member and pass the copy on, so all the checks live in one
 * place. Storing and re-reading go through the save and readBack overrides.
 */
#include "BrindleCore/InputTools/KeyMappingRuleModel.h"

#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/SendableTarget.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

#include <QSet>
#include <algorithm>

// Header titles are given in Column order: source, target, note, enabled.
KeyMappingRuleModel::KeyMappingRuleModel(SettingsStore &store, AppText text, QObject *parent)
    : RuleTableModel({RuleEditorTexts(text).originalShortcut(), RuleEditorTexts(text).mappedShortcut(),
                      RuleEditorTexts(text).description(), RuleEditorTexts(text).enabled()},
                     {note}, {enabled}, parent),
      store_(store), text_(text), texts_(text) {}

// resetTo replaces rules_ with the loaded list; a rule migrated from an empty store gets a random
// id from QUuid::createUuid.
qsizetype KeyMappingRuleModel::reload() {
    qsizetype reidentified = 0;
    resetTo(rules_, KeyMappingRuleStore::load(store_, &QUuid::createUuid, &reidentified));
    return reidentified;
}

bool KeyMappingRuleModel::hasUnreadableRules() const { return KeyMappingRuleStore::hasUnreadableRules(store_); }

// A rule counts only if it is enabled, its tap count is exactly 2 and one of its keys is left or
// right Command or Option. A double tap of {rightOption, shift} matches; a single tap of Command
// does not.
bool KeyMappingRuleModel::hasDoubleTapSeenByDesktop() const {
    const std::set<std::uint16_t> desktopTapKeys{MacKeyCode::rightCommand, MacKeyCode::command, MacKeyCode::option,
                                                 MacKeyCode::rightOption};
    return std::any_of(rules_.begin(), rules_.end(), [&](const KeyMappingRule &rule) {
        const auto *tap = rule.isEnabled && rule.trigger ? rule.trigger->asModifierTap() : nullptr;
        return tap && tap->tapCount == 2 && std::any_of(tap->keyCodes.begin(), tap->keyCodes.end(), [&](auto key) {
                   return desktopTapKeys.contains(key);
               });
    });
}

QString KeyMappingRuleModel::display(const std::optional<KeyMappingTrigger> &trigger) const {
    if (!trigger) return texts_.notSet();
    if (const KeyMappingShortcut *chord = trigger->asShortcut())
        return KeyboardShortcut::displayString(chord->keyCode, chord->flags);
    // Not a chord, so it is a modifier tap; the key set is copied into a QSet because that is what
    // the text function takes.
    const KeyMappingTrigger::ModifierTap &tap = *trigger->asModifierTap();
    QSet<quint16> keys;
    for (const std::uint16_t key : tap.keyCodes)
        keys.insert(key);
    return text_.modifierTapGestureDisplay(keys, tap.tapCount);
}

QString KeyMappingRuleModel::display(const std::optional<KeyMappingShortcut> &target) const {
    if (!target) return texts_.notSet();
    // A system action is shown by its localized name, before any chord text is built.
    if (const auto action = SystemGestureAction::action(target->keyCode, target->flags))
        return action->localizedName(text_.language);
    const QString shown = KeyboardShortcut::displayString(target->keyCode, target->flags);
    return SendableTarget::display(*target, shown, text_);
}

bool KeyMappingRuleModel::save() { return KeyMappingRuleStore::save(rules_, store_); }

// A new rule starts enabled but has no trigger, so conflictingRule finds nothing for it until a
// trigger is recorded.
int KeyMappingRuleModel::addRule() {
    return append(rules_, KeyMappingRule{QUuid::createUuid(), std::nullopt, std::nullopt, QString(), true});
}

bool KeyMappingRuleModel::removeRule(int row) { return removeAt(rules_, row); }

bool KeyMappingRuleModel::replaceRule(int row, const KeyMappingRule &rule) {
    if (!isValidRow(row)) return false;
    // The last test lets an unsendable target that is already stored stay when only the note or
    // the enabled state changes. dataChanged makes any view that already showed the edit read the
    // stored row again.
    if (rule.target && !SendableTarget::isSendable(*rule.target) && rule.target != rules_[row].target) {
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        Q_EMIT targetRefused(SendableTarget::refusalReason(text_));
        return false;
    }
    // Only a new trigger or a rule switched on can bring a conflict: a note is always taken, even
    // beside rules stored in conflict already.
    const bool mayConflict = rule.trigger != rules_[row].trigger || rule.isEnabled != rules_[row].isEnabled;
    // The row itself is left out of the comparison, so a rule never conflicts with its own stored
    // copy. conflictingRule gives none for a disabled rule, so switching a rule off is never
    // refused.
    QList<KeyMappingRule> others = rules_;
    others.removeAt(row);
    if (const std::optional<KeyMappingRule> conflicting =
            mayConflict ? KeyMappingRule::conflictingRule(rule, others) : std::nullopt) {
        // Views that took the change already show the stored rule again.
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        Q_EMIT refused(*conflicting);
        return false;
    }
    return replaceAt(rules_, row, rule);
}

bool KeyMappingRuleModel::setTrigger(int row, const std::optional<KeyMappingTrigger> &trigger) {
    if (!isValidRow(row)) return false;
    KeyMappingRule changed = rules_[row];
    changed.trigger = trigger;
    return replaceRule(row, changed);
}

bool KeyMappingRuleModel::setTarget(int row, const std::optional<KeyMappingShortcut> &target) {
    if (!isValidRow(row)) return false;
    KeyMappingRule changed = rules_[row];
    changed.target = target;
    return replaceRule(row, changed);
}

QVariant KeyMappingRuleModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !isValidRow(index.row())) return {};
    const KeyMappingRule &rule = rules_[index.row()];
    switch (index.column()) {
    case source:
        return role == Qt::DisplayRole ? QVariant(display(rule.trigger)) : QVariant();
    case target:
        return role == Qt::DisplayRole ? QVariant(display(rule.target)) : QVariant();
    case note:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(rule.note) : QVariant();
    case enabled:
        return role == Qt::CheckStateRole ? checkState(rule.isEnabled) : QVariant();
    default:
        return {};
    }
}

// Only the note (edit role) and enabled (check state role) can be written here; the trigger and
// target change only through setTrigger and setTarget. Both writable columns still go through
// replaceRule, so switching a rule on can be refused.
bool KeyMappingRuleModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || !isValidRow(index.row())) return false;
    KeyMappingRule changed = rules_[index.row()];
    if (index.column() == note && role == Qt::EditRole) {
        // Kept exactly as typed.
        changed.note = value.toString();
    } else if (index.column() == enabled && role == Qt::CheckStateRole) {
        changed.isEnabled = isChecked(value);
    } else {
        return false;
    }
    return replaceRule(index.row(), changed);
}

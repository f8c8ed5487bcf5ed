#include "BrindleCore/InputTools/KeyMappingRuleModel.h"

#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/SendableTarget.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

#include <QSet>

KeyMappingRuleModel::KeyMappingRuleModel(SettingsStore &store, AppText text, QObject *parent)
    : QAbstractTableModel(parent), store_(store), text_(text) {}

void KeyMappingRuleModel::reload() {
    beginResetModel();
    rules_ = KeyMappingRuleStore::load(store_);
    endResetModel();
}

bool KeyMappingRuleModel::hasUnreadableRules() const { return KeyMappingRuleStore::hasUnreadableRules(store_); }

QString KeyMappingRuleModel::display(const std::optional<KeyMappingTrigger> &trigger) const {
    if (!trigger) return text_.pick(u"未设置", u"Not Set");
    if (const KeyMappingShortcut *chord = trigger->asShortcut())
        return KeyboardShortcut::displayString(chord->keyCode, chord->flags);
    const KeyMappingTrigger::ModifierTap &tap = *trigger->asModifierTap();
    QSet<quint16> keys;
    for (const std::uint16_t key : tap.keyCodes)
        keys.insert(key);
    return text_.modifierTapGestureDisplay(keys, tap.tapCount);
}

QString KeyMappingRuleModel::display(const std::optional<KeyMappingShortcut> &target) const {
    if (!target) return text_.pick(u"未设置", u"Not Set");
    if (const auto action = SystemGestureAction::action(target->keyCode, target->flags))
        return action->localizedName(text_.language);
    const QString shown = KeyboardShortcut::displayString(target->keyCode, target->flags);
    return SendableTarget::display(*target, shown, text_);
}

void KeyMappingRuleModel::store() {
    KeyMappingRuleStore::save(rules_, store_);
    Q_EMIT rulesStored();
}

int KeyMappingRuleModel::addRule() {
    const int row = int(rules_.size());
    beginInsertRows({}, row, row);
    rules_.append(KeyMappingRule{QUuid::createUuid(), std::nullopt, std::nullopt, QString(), true});
    endInsertRows();
    store();
    return row;
}

bool KeyMappingRuleModel::removeRule(int row) {
    if (!isValidRow(row)) return false;
    beginRemoveRows({}, row, row);
    rules_.removeAt(row);
    endRemoveRows();
    store();
    return true;
}

bool KeyMappingRuleModel::replaceRule(int row, const KeyMappingRule &rule) {
    if (!isValidRow(row)) return false;
    QList<KeyMappingRule> others = rules_;
    others.removeAt(row);
    if (const std::optional<KeyMappingRule> conflicting = KeyMappingRule::conflictingRule(rule, others)) {
        Q_EMIT refused(*conflicting);
        return false;
    }
    if (rules_[row] == rule) return true;
    rules_[row] = rule;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount_ - 1));
    store();
    return true;
}

bool KeyMappingRuleModel::setTrigger(int row, const std::optional<KeyMappingTrigger> &trigger) {
    if (!isValidRow(row)) return false;
    KeyMappingRule changed = rules_[row];
    changed.trigger = trigger;
    return replaceRule(row, changed);
}

bool KeyMappingRuleModel::setTarget(int row, const std::optional<KeyMappingShortcut> &target) {
    if (!isValidRow(row)) return false;
    if (target && !SendableTarget::isSendable(*target) && target != rules_[row].target) {
        Q_EMIT targetRefused(SendableTarget::refusalReason(text_));
        return false;
    }
    KeyMappingRule changed = rules_[row];
    changed.target = target;
    return replaceRule(row, changed);
}

int KeyMappingRuleModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rules_.size()); }

int KeyMappingRuleModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columnCount_; }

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
        return role == Qt::CheckStateRole ? QVariant(rule.isEnabled ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
        return {};
    }
}

bool KeyMappingRuleModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || !isValidRow(index.row())) return false;
    KeyMappingRule changed = rules_[index.row()];
    if (index.column() == note && role == Qt::EditRole) {
        // Kept exactly as typed.
        changed.note = value.toString();
    } else if (index.column() == enabled && role == Qt::CheckStateRole) {
        changed.isEnabled = value.value<Qt::CheckState>() == Qt::Checked;
    } else {
        return false;
    }
    return replaceRule(index.row(), changed);
}

Qt::ItemFlags KeyMappingRuleModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == note) flags |= Qt::ItemIsEditable;
    if (index.column() == enabled) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant KeyMappingRuleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case source:
        return text_.pick(u"原始快捷键", u"Original Shortcut");
    case target:
        return text_.pick(u"映射快捷键", u"Mapped Shortcut");
    case note:
        return text_.pick(u"说明", u"Description");
    case enabled:
        return text_.pick(u"启用", u"Enabled");
    default:
        return {};
    }
}

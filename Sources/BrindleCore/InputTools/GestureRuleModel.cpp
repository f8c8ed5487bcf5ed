#include "BrindleCore/InputTools/GestureRuleModel.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

GestureRuleModel::GestureRuleModel(SettingsStore &store, AppText text, QObject *parent)
    : QAbstractTableModel(parent), store_(store), text_(text) {}

void GestureRuleModel::reload() {
    beginResetModel();
    rules_ = MouseGestureRuleDefaults::load(store_);
    bool repaired = false;
    for (MouseGestureRule &rule : rules_) {
        if (!rule.gesture.isEmpty()) continue;
        rule.gesture = {MouseGestureDirection::down};
        repaired = true;
    }
    endResetModel();
    if (repaired) store();
}

bool GestureRuleModel::hasUnreadableRules() const { return MouseGestureRuleDefaults::hasUnreadableRules(store_); }

QString GestureRuleModel::actionTitle(const MouseGestureRule &rule) const {
    if (!rule.hasValidShortcut()) return text_.pick(u"录制快捷键", u"Record Shortcut");
    if (const auto action = SystemGestureAction::action(rule.keyCode, rule.modifierFlags))
        return action->localizedName(text_.language);
    return KeyboardShortcut::displayString(rule.keyCode, rule.modifierFlags);
}

void GestureRuleModel::store() {
    MouseGestureRuleDefaults::save(rules_, store_);
    Q_EMIT rulesStored();
}

int GestureRuleModel::addRule() {
    MouseGestureRule rule;
    rule.id = QUuid::createUuid();
    rule.gesture = {MouseGestureDirection::down};
    rule.appFilter = QStringLiteral("*");
    rule.isEnabled = true;
    const int row = int(rules_.size());
    beginInsertRows({}, row, row);
    rules_.append(rule);
    endInsertRows();
    store();
    return row;
}

bool GestureRuleModel::removeRule(int row) {
    if (!isValidRow(row)) return false;
    beginRemoveRows({}, row, row);
    rules_.removeAt(row);
    endRemoveRows();
    store();
    return true;
}

bool GestureRuleModel::replaceRule(int row, const MouseGestureRule &rule) {
    if (!isValidRow(row)) return false;
    if (rules_[row] == rule) return true;
    rules_[row] = rule;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount_ - 1));
    store();
    return true;
}

int GestureRuleModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rules_.size()); }

int GestureRuleModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant GestureRuleModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !isValidRow(index.row())) return {};
    const MouseGestureRule &rule = rules_[index.row()];
    const bool shown = role == Qt::DisplayRole;
    const bool edited = role == Qt::DisplayRole || role == Qt::EditRole;
    switch (index.column()) {
    case gesture:
        return shown ? QVariant(rule.displayGesture()) : QVariant();
    case filter:
        return edited ? QVariant(rule.appFilter) : QVariant();
    case action:
        return shown ? QVariant(actionTitle(rule)) : QVariant();
    case note:
        return edited ? QVariant(rule.note) : QVariant();
    case immediate:
        return role == Qt::CheckStateRole ? QVariant(rule.firesImmediately ? Qt::Checked : Qt::Unchecked) : QVariant();
    case enabled:
        return role == Qt::CheckStateRole ? QVariant(rule.isEnabled ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
        return {};
    }
}

bool GestureRuleModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || !isValidRow(index.row())) return false;
    MouseGestureRule changed = rules_[index.row()];
    const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
    if (index.column() == filter && role == Qt::EditRole)
        // Kept exactly as typed: blanks around "|" are the user's to keep.
        changed.appFilter = value.toString();
    else if (index.column() == note && role == Qt::EditRole)
        changed.note = value.toString();
    else if (index.column() == immediate && role == Qt::CheckStateRole)
        changed.firesImmediately = checked;
    else if (index.column() == enabled && role == Qt::CheckStateRole)
        changed.isEnabled = checked;
    else
        return false;
    return replaceRule(index.row(), changed);
}

Qt::ItemFlags GestureRuleModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == filter || index.column() == note) flags |= Qt::ItemIsEditable;
    if (index.column() == immediate || index.column() == enabled) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant GestureRuleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case gesture:
        return text_.pick(u"手势", u"Gesture");
    case filter:
        return text_.pick(u"过滤", u"Filter");
    case action:
        return text_.pick(u"行为", u"Action");
    case note:
        return text_.pick(u"说明", u"Description");
    case immediate:
        return QStringLiteral("\u26A1\uFE0F");
    case enabled:
        return text_.pick(u"启用", u"Enabled");
    default:
        return {};
    }
}

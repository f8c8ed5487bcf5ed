/*
 * Implements the shared, non-template half of the rule table model: row and column counts,
 * horizontal headers, item flags by column, and the store step that every editing helper ends
 * with. Rows come from the subclass's `ruleCount`, columns from the header list.
 */
#include "BrindleCore/InputTools/RuleTableModel.h"

#include <QScopedValueRollback>

RuleTableModel::RuleTableModel(QStringList headers, QList<int> editableColumns, QList<int> checkableColumns,
                               QObject *parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), editableColumns_(std::move(editableColumns)),
      checkableColumns_(std::move(checkableColumns)) {}

// A flat table has no child rows, so any valid parent gives 0.
int RuleTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ruleCount(); }

int RuleTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(headers_.size()); }

QVariant RuleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size())
        return {};
    return headers_[section];
}

Qt::ItemFlags RuleTableModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editableColumns_.contains(index.column())) flags |= Qt::ItemIsEditable;
    if (checkableColumns_.contains(index.column())) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// `readingBack_` is true only while `readBack` runs and is restored when this block ends, which
// lets `resetTo` keep the rows in place. The signal is sent whether the save was taken or not.
void RuleTableModel::store() {
    if (!save()) {
        const QScopedValueRollback readingBack(readingBack_, true);
        readBack();
    }
    Q_EMIT rulesStored();
}

#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// What the two rule tables share: one row per rule in stored order, a fixed set of columns with
// their headers, and the row plumbing that stores the whole list after every change. A subclass
// holds its own list and says how it is stored; the template helpers keep the view told of every
// insertion, removal and change. Main thread.
class RuleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Every cell is selectable; `editableColumns` take text, `checkableColumns` a check box.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A new rule at the end, stored at once. Gives its row.
    virtual int addRule() = 0;
    // False for a row outside the list.
    virtual bool removeRule(int row) = 0;

    bool isValidRow(int row) const { return row >= 0 && row < rowCount(); }

Q_SIGNALS:
    // The rules were stored; the tool using them takes them up.
    void rulesStored();

protected:
    RuleTableModel(QStringList headers, QList<int> editableColumns, QList<int> checkableColumns, QObject *parent);

    virtual int ruleCount() const = 0;
    // Writes the whole list to the store; false when the settings file refused it.
    virtual bool save() = 0;
    // Reads the stored list again.
    virtual void readBack() = 0;
    // Writes the whole list; a list the file refused is read back, so that the table never shows
    // a rule that would be gone after a restart. `rulesStored` follows either way.
    void store();

    static QVariant checkState(bool on) { return on ? Qt::Checked : Qt::Unchecked; }
    static bool isChecked(const QVariant &value) { return value.value<Qt::CheckState>() == Qt::Checked; }

    template <typename Rule> int append(QList<Rule> &rules, Rule rule) {
        const int row = int(rules.size());
        beginInsertRows({}, row, row);
        rules.append(std::move(rule));
        endInsertRows();
        store();
        return row;
    }
    template <typename Rule> bool removeAt(QList<Rule> &rules, int row) {
        if (row < 0 || row >= rules.size()) return false;
        beginRemoveRows({}, row, row);
        rules.removeAt(row);
        endRemoveRows();
        store();
        return true;
    }
    // Stores `rule` at `row`; an unchanged rule is not stored again.
    template <typename Rule> bool replaceAt(QList<Rule> &rules, int row, const Rule &rule) {
        if (row < 0 || row >= rules.size()) return false;
        if (rules[row] == rule) return true;
        rules[row] = rule;
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        store();
        return true;
    }
    template <typename Rule> void resetTo(QList<Rule> &rules, QList<Rule> read) {
        // A refused edit read back leaves the rows where they were: their controls stay, and so
        // does the keyboard on the one the user was using.
        if (readingBack_ && read.size() == rules.size()) {
            rules = std::move(read);
            if (!rules.isEmpty()) Q_EMIT dataChanged(index(0, 0), index(int(rules.size()) - 1, columnCount() - 1));
            return;
        }
        beginResetModel();
        rules = std::move(read);
        endResetModel();
    }

private:
    bool readingBack_ = false;
    QStringList headers_;
    QList<int> editableColumns_;
    QList<int> checkableColumns_;
};

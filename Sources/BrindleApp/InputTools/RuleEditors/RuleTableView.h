#pragma once

#include <QLabel>
#include <QPointer>
#include <QTableView>

class RuleTableModel;

// The table both rule editors show: one row per rule, each cell a control that its column's
// delegate keeps in step with the model. Columns are as wide as their content and the free-text
// column takes the rest, or the table scrolls sideways; a chosen row never turns the headers bold. An empty table can
// say why. Main thread.
class RuleTableView final : public QTableView {
    Q_OBJECT
public:
    // `spareColumn` is the free-text column.
    RuleTableView(RuleTableModel &model, int spareColumn, QWidget *parent = nullptr);

    // The delegate draws and edits every cell of `column`; the view does not take it over.
    void setColumnDelegate(int column, QAbstractItemDelegate *delegate);
    // The row the user chose; -1 when none.
    int selectedRow() const;
    void selectOnly(int row);
    // The cell controls of `row` read their model again (for state the model does not hold).
    void refreshRow(int row);
    // The control of a cell; null for a row that is gone.
    QWidget *cellWidget(int row, int column) const;
    // The header of `column` in its own font.
    void setHeaderFont(int column, const QFont &font);
    QLabel *unreadableNotice() const { return unreadableNotice_; }

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void openEditors(int first, int last);
    void fitColumns();

    RuleTableModel &model_;
    QList<int> delegatedColumns_;
    QPointer<QLabel> unreadableNotice_;
};

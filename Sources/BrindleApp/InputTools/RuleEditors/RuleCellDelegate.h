#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QHBoxLayout;
class RuleTableView;

// A column of a rule table whose every cell is a control, open for as long as its row lives. The
// cell itself draws only its row's background: the control shows the value. A subclass makes the
// control (`makeControl`), puts the model's value into it and takes it back. Main thread.
class RuleCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // As narrow as may be: the control's own size hint sets the column's width.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    explicit RuleCellDelegate(RuleTableView &view);

    // The control of the cell at `index`; the index follows the row while rows come and go.
    virtual QWidget *makeControl(const QPersistentModelIndex &index) = 0;
    // The control `cell` took a new value: the model gets it through `setModelData`.
    void commit(QWidget *cell) { Q_EMIT commitData(cell); }
    // A click into a control of the row chooses that row, so Remove acts on what is edited.
    void chooseRowOnFocus(QWidget *control, const QPersistentModelIndex &index);

    // A cell's frame: its controls side by side, `spacing` apart.
    static QWidget *makeBox(QHBoxLayout *&layout, int spacing);

    RuleTableView &view_;
};

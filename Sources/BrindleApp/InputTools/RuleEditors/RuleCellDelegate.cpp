/*
 * Gives a rule table's columns controls that stay open. `createEditor` takes the subclass's
 * `makeControl` widget and reparents it into the view, `paint` draws only the row background, and
 * `updateEditorGeometry` lays the control over the whole cell. RowChooser, installed by
 * `chooseRowOnFocus`, selects a control's row when the control takes focus.
 */
#include "BrindleApp/InputTools/RuleEditors/RuleCellDelegate.h"

#include "BrindleApp/InputTools/RuleEditors/RuleTableView.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>

namespace {

// Chooses the row of a control when it takes the focus.
class RowChooser final : public QObject {
public:
    // The persistent index follows its row as other rows come and go; once its row is removed it
    // turns invalid and the filter does nothing.
    RowChooser(RuleTableView &view, QPersistentModelIndex index, QObject *parent)
        : QObject(parent), view_(view), index_(std::move(index)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The row is selected only when it is not already selected, so moving focus within one row
        // leaves the selection as it is.
        if (event->type() == QEvent::FocusIn && index_.isValid() && view_.selectedRow() != index_.row())
            view_.selectOnly(index_.row());
        // Focus events are only watched, never swallowed.
        return QObject::eventFilter(watched, event);
    }

private:
    RuleTableView &view_;
    QPersistentModelIndex index_;
};

} // namespace

RuleCellDelegate::RuleCellDelegate(RuleTableView &view) : QStyledItemDelegate(&view), view_(view) {}

void RuleCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Text, icon and check indicator are cleared so that only the background is drawn: the
    // alternating colour or the selection.
    background.text.clear();
    background.icon = QIcon();
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
}

QSize RuleCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return {0, 0}; }

void RuleCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const {
    editor->setGeometry(option.rect);
}

QWidget *RuleCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const {
    // The controls are made once per cell and keep no state of their own, so making one is no edit.
    QWidget *control = const_cast<RuleCellDelegate *>(this)->makeControl(QPersistentModelIndex(index));
    control->setParent(parent);
    return control;
}

void RuleCellDelegate::chooseRowOnFocus(QWidget *control, const QPersistentModelIndex &index) {
    // The chooser is the control's child, so it goes away with the control.
    control->installEventFilter(new RowChooser(view_, index, control));
}

QWidget *RuleCellDelegate::makeBox(QHBoxLayout *&layout, int spacing) {
    auto *box = new QWidget;
    // The layout belongs to the box and is handed back through the reference.
    layout = new QHBoxLayout(box);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->setSpacing(spacing);
    return box;
}

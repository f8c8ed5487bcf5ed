/*
 * Puts one centred check box in each cell of a column and moves its state to and from the model's
 * CheckStateRole. The box is found again by its object name, name_, so setEditorData and
 * setModelData act only on editors built by makeControl.
 */
#include "BrindleApp/InputTools/RuleEditors/CheckCellDelegate.h"

#include <QCheckBox>
#include <QHBoxLayout>

CheckCellDelegate::CheckCellDelegate(RuleTableView &view, QString name, QString label)
    : RuleCellDelegate(view), name_(std::move(name)), label_(std::move(label)) {}

QWidget *CheckCellDelegate::makeControl(const QPersistentModelIndex &) {
    QHBoxLayout *layout = nullptr;
    QWidget *box = makeBox(layout, 0);
    auto *check = new QCheckBox;
    check->setObjectName(name_);
    check->setAccessibleName(label_);
    check->setToolTip(label_);
    // clicked fires only on a user action, not on setChecked, so loading the stored state in
    // setEditorData commits nothing.
    connect(check, &QCheckBox::clicked, this, [this, box] { commit(box); });
    layout->addStretch(1);
    layout->addWidget(check);
    layout->addStretch(1);
    return box;
}

void CheckCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    // Only Qt::Checked ticks the box; a partially checked state shows as unchecked.
    if (auto *check = editor->findChild<QCheckBox *>(name_))
        check->setChecked(index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked);
}

void CheckCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    if (const auto *check = editor->findChild<QCheckBox *>(name_)) {
        // A refused change leaves the model as it was; the box shows it again.
        if (!model->setData(index, check->isChecked() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole))
            setEditorData(editor, index);
    }
}

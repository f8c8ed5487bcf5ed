/*
 * Supplies a table cell's control: a borderless text field and, optionally, one icon button in a
 * row. The field commits the box when editing finishes; `setEditorData` and `setModelData` find
 * the field by its object name and do nothing when its text already equals the model's edit value;
 * the button reports clicks with the cell's index through `buttonClicked`.
 */
#include "BrindleApp/RuleEditors/TextCellDelegate.h"

#include "BrindleApp/RuleEditors/SymbolIcon.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"
#include "BrindleUI/Views/SingleClickTextField.h"

#include <QHBoxLayout>

TextCellDelegate::TextCellDelegate(RuleTableView &view, QString fieldName, std::optional<Button> button)
    : RuleCellDelegate(view), fieldName_(std::move(fieldName)), button_(std::move(button)) {}

QWidget *TextCellDelegate::makeControl(const QPersistentModelIndex &index) {
    QHBoxLayout *layout = nullptr;
    QWidget *box = makeBox(layout, 4);
    // No frame, transparent, the caret on one click.
    auto *field = new SingleClickTextField;
    field->setObjectName(fieldName_);
    field->setFont(Theme::font(13));
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // Ignored width lets the stretch factor set the field's width instead of its text hint.
    field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Focusing the field selects its row.
    chooseRowOnFocus(field, index);
    connect(field, &QLineEdit::editingFinished, this, [this, box] { commit(box); });
    layout->addWidget(field, 1);
    if (button_) {
        auto *button = new HelpButton;
        button->setObjectName(button_->name);
        button->setIcon(symbolIcon(button_->symbol, Theme::Settings::label(), 16));
        button->setIconSize(QSize(16, 16));
        button->setAccessibleName(button_->accessibleName);
        button->setToolTip(button_->toolTip);
        // Keeps the button from becoming a dialog's default button when it has focus.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        button->setFixedSize(26, 24);
        // The persistent index follows the row if it moves; a click after the row is removed is
        // dropped by the validity check.
        connect(button, &QPushButton::clicked, this, [this, index, button] {
            if (index.isValid()) Q_EMIT buttonClicked(index, button);
        });
        layout->addWidget(button);
    }
    return box;
}

void TextCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *field = editor->findChild<QLineEdit *>(fieldName_);
    const QString value = index.data(Qt::EditRole).toString();
    // Skipping equal text keeps the caret where it is while the user types; a missing field is
    // ignored.
    if (!field || field->text() == value) return;
    field->setText(value);
    // A long value then shows its beginning.
    field->setCursorPosition(0);
}

void TextCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    const auto *field = editor->findChild<QLineEdit *>(fieldName_);
    // Writes only a changed value, so an unchanged edit causes no setData.
    if (field && field->text() != index.data(Qt::EditRole).toString()) model->setData(index, field->text());
}

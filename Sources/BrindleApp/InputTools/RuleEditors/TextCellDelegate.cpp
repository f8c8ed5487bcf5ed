#include "BrindleApp/InputTools/RuleEditors/TextCellDelegate.h"

#include "BrindleApp/InputTools/RuleEditors/RuleTableColumns.h"
#include "BrindleApp/InputTools/RuleEditors/RuleTableView.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"
#include "BrindleUI/Views/SingleClickTextField.h"

#include <QHBoxLayout>
#include <QStyle>
#include <algorithm>

namespace {

// A cell's text field that asks for the width of all it holds, and never less than a few
// characters: a column sized by it shows what is typed, and an empty field can still be clicked.
class FittingTextField final : public SingleClickTextField {
public:
    static constexpr int readableCharacters = 8;

    FittingTextField() {
        connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
    }

    QSize sizeHint() const override {
        // Qt's own hint holds 17 average characters besides the frame and the margins.
        const QSize usual = SingleClickTextField::sizeHint();
        const QFontMetrics metrics = fontMetrics();
        const int averageCharacter = metrics.horizontalAdvance(QLatin1Char('x'));
        const int chrome = usual.width() - 17 * averageCharacter;
        // The caret after the last character needs its own pixels; an empty field shows its
        // placeholder whole.
        const QString shown = this->text().isEmpty() ? placeholderText() : this->text();
        const int text =
            std::max(metrics.horizontalAdvance(shown) + 2 * cursorWidth(), readableCharacters * averageCharacter);
        return {chrome + text, usual.height()};
    }

private:
    int cursorWidth() const { return std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this)); }
};

} // namespace

TextCellDelegate::TextCellDelegate(RuleTableView &view, QString fieldName, std::optional<Button> button,
                                   QString emptyWarning)
    : RuleCellDelegate(view), fieldName_(std::move(fieldName)), button_(std::move(button)),
      emptyWarning_(std::move(emptyWarning)) {}

QWidget *TextCellDelegate::makeControl(const QPersistentModelIndex &index) {
    QHBoxLayout *layout = nullptr;
    QWidget *box = makeBox(layout, 4);
    // No frame, transparent, the caret on one click.
    auto *field = new FittingTextField;
    field->setObjectName(fieldName_);
    field->setFont(Theme::font(13));
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!emptyWarning_.isEmpty()) {
        field->setPlaceholderText(emptyWarning_);
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, Theme::Settings::warning());
        field->setPalette(palette);
    }
    chooseRowOnFocus(field, index);
    connect(field, &QLineEdit::editingFinished, this, [this, box] { commit(box); });
    // What is typed widens the column while it is typed.
    connect(field, &QLineEdit::textChanged, this, [this] { RuleTableColumns::fit(view_); });
    // Once more after the cell has laid itself out again: an emptied field then asks for the
    // width of its warning.
    connect(
        field, &QLineEdit::textChanged, this, [this] { RuleTableColumns::fit(view_); }, Qt::QueuedConnection);
    layout->addWidget(field, 1);
    if (button_) {
        auto *button = new HelpButton;
        button->setObjectName(button_->name);
        button->setIcon(QIcon(Symbols::pixmap(button_->symbol, Theme::Settings::label(), 16)));
        button->setIconSize(QSize(16, 16));
        button->setAccessibleName(button_->accessibleName);
        button->setToolTip(button_->toolTip);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        button->setFixedSize(26, 24);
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
    if (!field || field->text() == value) return;
    field->setText(value);
    field->setCursorPosition(0);
}

void TextCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    const auto *field = editor->findChild<QLineEdit *>(fieldName_);
    if (field && field->text() != index.data(Qt::EditRole).toString()) model->setData(index, field->text());
}

/*
 * Builds each shortcut cell as a box holding a stretching record button and a fixed keyboard
 * button, each reporting its cell through its own signal. The record button's text comes from
 * setEditorData. setRecording remembers one recording cell at a time and refreshes the rows of the
 * old and the new cell. The view then calls setEditorData again, and each record button switches
 * between its shortcut and the recording text.
 */
#include "BrindleApp/InputTools/RuleEditors/ShortcutCellDelegate.h"

#include "BrindleApp/InputTools/RuleEditors/RuleTableView.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QHBoxLayout>

ShortcutCellDelegate::ShortcutCellDelegate(RuleTableView &view, Texts texts)
    : RuleCellDelegate(view), texts_(std::move(texts)) {}

QWidget *ShortcutCellDelegate::makeControl(const QPersistentModelIndex &index) {
    QHBoxLayout *layout = nullptr;
    QWidget *box = makeBox(layout, 4);
    auto *record = new HelpButton;
    record->setObjectName(QStringLiteral("recordButton"));
    QFont font = Theme::font(13, QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    record->setFont(font);
    record->setAutoDefault(false);
    record->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The persistent index turns invalid once its row is removed, so a click on a control left
    // over from that row emits nothing.
    connect(record, &QPushButton::clicked, this, [this, index] {
        if (index.isValid()) Q_EMIT recordClicked(index);
    });
    // A stretch of 1 gives the record button all the width the fixed-size keyboard button leaves.
    layout->addWidget(record, 1);
    auto *manual = new HelpButton;
    manual->setObjectName(QStringLiteral("manualButton"));
    manual->setIcon(QIcon(Symbols::pixmap(Symbol::keyboard, Theme::Settings::label(), 16)));
    manual->setIconSize(QSize(16, 16));
    manual->setToolTip(texts_.manual);
    manual->setAccessibleName(texts_.manual);
    manual->setAutoDefault(false);
    // Tab focus only: a mouse click does not move the focus onto the keyboard button.
    manual->setFocusPolicy(Qt::TabFocus);
    manual->setFixedSize(26, 24);
    connect(manual, &QPushButton::clicked, this, [this, index] {
        if (index.isValid()) Q_EMIT manualClicked(index);
    });
    layout->addWidget(manual);
    return box;
}

void ShortcutCellDelegate::setRecording(const QModelIndex &index) {
    // The old cell is kept so its row can drop the recording text. Passing the cell that already
    // records refreshes that row twice.
    const QPersistentModelIndex before = recording_;
    recording_ = index;
    if (before.isValid()) view_.refreshRow(before.row());
    if (recording_.isValid()) view_.refreshRow(recording_.row());
}

void ShortcutCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *record = editor->findChild<QPushButton *>(QStringLiteral("recordButton"));
    if (!record) return;
    // An invalid recording_ matches no index, so after setRecording with an invalid index every
    // button shows its shortcut again.
    const bool recording = recording_.isValid() && recording_ == index;
    const QString text = recording ? texts_.recording : index.data().toString();
    record->setText(text);
    record->setAccessibleName(text);
    record->setToolTip(recording ? texts_.recording : texts_.recordToolTip);
}

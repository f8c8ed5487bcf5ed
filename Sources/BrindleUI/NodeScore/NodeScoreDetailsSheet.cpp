/*
 * A fixed-size, window-modal dialog that shows read-only, selectable plain text under a title,
 * with a close button that accepts the dialog. The owner pushes text through setText while the
 * dialog is open, and the text is replaced only when it differs.
 */
#include "BrindleUI/NodeScore/NodeScoreDetailsSheet.h"

#include "BrindleCore/NodeScore/NodeScoreTexts.h"
#include "BrindleUI/NodeScore/NodeScoreStyle.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NodeScoreDetailsSheet::NodeScoreDetailsSheet(QWidget *parent)
    : QDialog(parent), text_(new QPlainTextEdit), close_(new HelpButton) {
    setObjectName(u"detailsSheet"_s);
    setWindowTitle(NodeScoreTexts::detailsTitle());
    // Window-modal blocks only the parent window, not the whole application.
    setWindowModality(Qt::WindowModal);
    setFixedSize(720, 480);
    setPalette(Theme::NodeScore::palette());
    setAutoFillBackground(true);
    setFont(Theme::systemFont(15));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);
    auto *title = new QLabel(NodeScoreTexts::detailsTitle());
    title->setFont(Theme::systemFont(22));
    layout->addWidget(title);

    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(text_, 1);

    close_->setText(NodeScoreTexts::closeDetails());
    close_->setToolTip(NodeScoreTexts::closeDetailsHelp());
    close_->setObjectName(u"closeDetails"_s);
    // Without auto-default, Return does not press the close button just because it has focus.
    close_->setAutoDefault(false);
    layout->addWidget(close_, 0, Qt::AlignLeft);
    // Accepting emits `finished`, which the owner can use to learn that the sheet was closed.
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void NodeScoreDetailsSheet::setText(const QString &text) {
    // Unchanged text is left alone, so a selection or the scroll position survives a redraw.
    if (text_->toPlainText() != text) text_->setPlainText(text);
}

QString NodeScoreDetailsSheet::text() const { return text_->toPlainText(); }

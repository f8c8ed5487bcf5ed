/*
 * Lays the section out as a column with the header on top and bottomPadding under the last row. It
 * also keeps the one optional clear button, whose press runs the section's callback and whose
 * enabled state the section sets.
 */
#include "BrindleUI/Panel/Sections/ListSection.h"

#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Panel/Sections/SectionIconButton.h"

#include <QAbstractButton>
#include <QVBoxLayout>

ListSection::ListSection(const QString &title, PanelTheme theme, QWidget *parent)
    : PanelSectionWidget(parent), header_(new SectionHeader(title, theme, this)), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, bottomPadding);
    column_->setSpacing(0);
    column_->addWidget(header_);
}

void ListSection::addClearButton(QAbstractButton *button, std::function<void()> clear) {
    clearButton_ = button;
    // An empty `clear` function is skipped rather than called.
    connect(button, &QAbstractButton::clicked, this, [clear = std::move(clear)] {
        if (clear) clear();
    });
    header_->addButton(button);
}

void ListSection::setClearEnabled(bool enabled) {
    // Before addClearButton there is no button, and the call does nothing.
    if (!clearButton_) return;
    clearButton_->setEnabled(enabled);
    // Only a SectionIconButton gets the faded look, at 0.35 opacity; other buttons rely on
    // setEnabled alone.
    if (auto *symbol = qobject_cast<SectionIconButton *>(clearButton_)) symbol->setShownOpacity(enabled ? 1.0 : 0.35);
}

#include "BrindleUI/Panel/Sections/SectionScrollArea.h"

#include "BrindleUI/Panel/Sections/SectionColors.h"

#include <QScrollBar>
#include <QVBoxLayout>

SectionScrollArea::SectionScrollArea(PanelTheme theme, QWidget *parent)
    : QScrollArea(parent), content_(new QWidget), rowsLayout_(new QVBoxLayout(content_)) {
    setObjectName(QStringLiteral("sectionScrollArea"));
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    content_->setObjectName(QStringLiteral("sectionScrollContent"));
    setWidget(content_);
    dressForPanel(*this, theme);
    fitToContent();
}

void SectionScrollArea::dressForPanel(QScrollArea &area, const PanelTheme &theme) {
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.setWidgetResizable(true);
    // The panel's own ground shows through: the scroll area would fill the desktop style's.
    if (QWidget *content = area.widget()) content->setAutoFillBackground(false);
    area.viewport()->setAutoFillBackground(false);
    // A slim bar in the panel's colours: the desktop style's own would be drawn on a light
    // ground in a dark panel.
    const auto rgba = [](const QColor &c) { return c.name(QColor::HexArgb); };
    area.verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 7px; margin: 2px 1px 2px 0; }"
                       " QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       " QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(rgba(SectionColors::faded(theme.secondaryText(), 0.6))));
}

int SectionScrollArea::fittedHeight(const QList<int> &rowHeights, int limit) {
    int top = 0;
    for (qsizetype i = 0; i < rowHeights.size(); ++i) {
        const int bottom = top + rowHeights[i];
        if (bottom > limit) {
            const int middle = top + rowHeights[i] / 2;
            // The last row shows whole when the limit already takes most of it.
            if (i == rowHeights.size() - 1 && limit >= middle) return bottom;
            return middle;
        }
        top = bottom;
    }
    return top;
}

void SectionScrollArea::fitToContent() {
    rowsLayout_->activate();
    QList<int> heights;
    for (int i = 0; i < rowsLayout_->count(); ++i) {
        const QLayoutItem *item = rowsLayout_->itemAt(i);
        if (item->widget() && item->widget()->isHidden()) continue;
        heights << item->sizeHint().height();
    }
    setFixedHeight(fittedHeight(heights, maximumListHeight));
}

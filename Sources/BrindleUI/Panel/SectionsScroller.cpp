#include "BrindleUI/Panel/SectionsScroller.h"

#include "BrindleUI/Panel/Sections/SectionScrollArea.h"

#include <QEvent>
#include <QScrollBar>

SectionsScroller::SectionsScroller(QWidget *sections, PanelTheme theme, QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("sectionsScroller"));
    setWidget(sections);
    SectionScrollArea::dressForPanel(*this, theme);
    // Sized here, not by the scroll area: it would squeeze the sections into a short viewport
    // down to their minimum rather than let them scroll.
    setWidgetResizable(false);
    // Not a height for its width: a box layout never gives such an item less than that height,
    // and this one must give way when the screen is short.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sections->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &SectionsScroller::overlayBar);
}

void SectionsScroller::overlayBar() {
    const QScrollBar *bar = verticalScrollBar();
    const int overlap = bar->maximum() > bar->minimum() ? bar->sizeHint().width() : 0;
    if (viewportMargins().right() != -overlap) setViewportMargins(0, 0, -overlap, 0);
}

int SectionsScroller::sectionsHeight(int width) const {
    const QWidget *sections = widget();
    if (!sections || sections->isHidden()) return 0;
    return sections->hasHeightForWidth() ? sections->heightForWidth(width) : sections->sizeHint().height();
}

void SectionsScroller::fitSections() {
    QWidget *sections = widget();
    if (!sections) return;
    const int width = viewport()->width();
    const QSize size(width, sectionsHeight(width));
    if (sections->size() != size) sections->resize(size);
}

QSize SectionsScroller::sizeHint() const { return {PanelTheme::panelWidth, sectionsHeight(PanelTheme::panelWidth)}; }

QSize SectionsScroller::minimumSizeHint() const { return {PanelTheme::panelWidth, 0}; }

bool SectionsScroller::eventFilter(QObject *watched, QEvent *event) {
    // The sections sit in the viewport, which has no layout to pass their new size up: a row
    // folding open or a section coming would not reach the panel's layout and its window.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitSections();
    }
    return QScrollArea::eventFilter(watched, event);
}

void SectionsScroller::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    fitSections();
}

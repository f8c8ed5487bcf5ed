#include "BrindleApp/Panel/StatusPanelController.h"

#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Views/AppWindow.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

class StatusPanelController::Popup final : public QWidget {
public:
    explicit Popup(StatusPanelController &owner)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), owner_(owner) {
        setObjectName(QStringLiteral("statusPanel"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The controller decides the size: 320 wide and as tall as the content asks.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    }

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        if (!event->spontaneous()) owner_.didShow();
    }
    void hideEvent(QHideEvent *event) override {
        QWidget::hideEvent(event);
        if (!event->spontaneous()) owner_.didClose();
    }
    bool event(QEvent *event) override {
        const bool handled = QWidget::event(event);
        // Whatever changed the content's size (a reading, a section coming or going, a row
        // folding open), the window follows it while it is open.
        if (event->type() == QEvent::LayoutRequest && isVisible()) owner_.resizeToFit();
        return handled;
    }
    void mousePressEvent(QMouseEvent *event) override {
        // Qt hands a popup every press while it is open; one outside it closes it (below).
        if (!rect().contains(event->position().toPoint())) owner_.outsidePress(event->globalPosition().toPoint());
        QWidget::mousePressEvent(event);
    }

private:
    StatusPanelController &owner_;
};

StatusPanelController::StatusPanelController(StatusPanelModel &model, Scheduler &scheduler, QWidget *content,
                                             QObject *parent)
    : QObject(parent), model_(model), scheduler_(scheduler), popup_(std::make_unique<Popup>(*this)), content_(content) {
    if (content) popup_->layout()->addWidget(content);
    connect(&model_, &StatusPanelModel::contentChanged, this, [this] {
        if (isShown()) resizeToFit();
    });
    remeasure();
}

StatusPanelController::~StatusPanelController() {
    popup_->hide();
    clockTimer_.reset();
}

QWidget *StatusPanelController::window() const { return popup_.get(); }

bool StatusPanelController::isShown() const { return popup_->isVisible(); }

void StatusPanelController::toggle(std::optional<QRect> anchor, QPoint cursor) {
    if (isShown()) {
        close();
        return;
    }
    const bool reopen = isReopenOfClosingClick(anchor, cursor);
    closingPress_.reset();
    if (reopen) return;
    open(anchor, cursor);
}

void StatusPanelController::show(std::optional<QRect> anchor, QPoint cursor) {
    if (isShown()) return;
    closingPress_.reset();
    open(anchor, cursor);
}

void StatusPanelController::open(std::optional<QRect> anchor, QPoint cursor) {
    model_.updateNow(scheduler_.now());
    Q_EMIT aboutToShow();
    anchor_ = anchor;
    cursor_ = cursor;
    remeasure();
    // The settings menu's Ctrl+, and Ctrl+Q work here as in every other window of the application.
    for (QAction *action : popup_->actions())
        popup_->removeAction(action);
    popup_->addActions(AppWindow::sharedActions());
    popup_->show();

    const QPointer<StatusPanelController> self(this);
    // No control of the panel starts with the keyboard focus.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || !self->isShown()) return;
            if (QWidget *focused = self->popup_->focusWidget()) focused->clearFocus();
        },
        Qt::QueuedConnection);
    // Once more after the first pass has laid the content out in its window.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) self->resizeToFit();
        },
        Qt::QueuedConnection);
}

void StatusPanelController::close() {
    if (popup_->isVisible()) popup_->close();
}

std::function<void()> StatusPanelController::closingFirst(std::function<void()> action) {
    return [self = QPointer<StatusPanelController>(this), action = std::move(action)] {
        if (self) self->close();
        if (action) action();
    };
}

void StatusPanelController::remeasure() {
    // A layout keeps the sizes it measured of its widgets until they say they changed, and a
    // widget of a closed window never tells the layouts above its own: the content would open
    // at the height it had when the panel was made. Measured afresh, deepest first.
    const QList<QWidget *> widgets = popup_->findChildren<QWidget *>();
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        if (QLayout *inner = (*it)->layout()) inner->invalidate();
        (*it)->updateGeometry();
    }
    popup_->layout()->invalidate();
    resizeToFit();
}

void StatusPanelController::resizeToFit() {
    QLayout *layout = popup_->layout();
    layout->activate();
    // Asked of the content itself: once the window is on an X screen, the window's layout can
    // answer 0 for its one item's height at this width, and the window would keep its old size.
    int height = -1;
    if (content_)
        height = content_->hasHeightForWidth() ? content_->heightForWidth(panelWidth) : content_->sizeHint().height();
    if (height <= 0) height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(panelWidth) : -1;
    if (height <= 0) height = layout->totalSizeHint().height();
    if (height <= 0) return;
    const QRect shown = frame(QSize(panelWidth, height), anchor_, cursor_, availableArea());
    // Fixed, so that the window system is told the size too.
    if (popup_->size() != shown.size()) popup_->setFixedSize(shown.size());
    if (popup_->pos() != shown.topLeft()) popup_->move(shown.topLeft());
}

QRect StatusPanelController::availableArea() const {
    const QPoint probe = anchor_ ? anchor_->center() : cursor_;
    const QScreen *screen = QGuiApplication::screenAt(probe);
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Without any screen there is nothing to keep inside: the content's own size stands.
    if (!screen) return QRect(probe, QSize(panelWidth, QWIDGETSIZE_MAX));
    return screen->availableGeometry();
}

QRect StatusPanelController::frame(QSize size, std::optional<QRect> anchor, QPoint cursor, QRect available) {
    const int width = std::min(size.width(), available.width());
    const int centreX = anchor ? anchor->x() + anchor->width() / 2 : cursor.x();
    const int x = std::max(available.left(), std::min(centreX - width / 2, available.right() + 1 - width));
    // The room under the item and the room over it, each inside the screen's free area.
    const int below = std::max(available.top(), anchor ? anchor->bottom() + 1 : cursor.y());
    const int above = std::min(available.bottom() + 1, anchor ? anchor->top() : cursor.y());
    const int roomBelow = available.bottom() + 1 - below;
    const int roomAbove = above - available.top();
    const int height = size.height();
    if (height <= roomBelow) return {x, below, width, height};
    // A tray along the bottom edge: the panel rises from the item instead.
    if (height <= roomAbove) return {x, above - height, width, height};
    const int itemLeft = anchor ? anchor->left() : cursor.x();
    const int itemRight = anchor ? anchor->right() : cursor.x();
    const bool itemBeside = itemRight < x || itemLeft >= x + width;
    if (itemBeside || std::max(roomBelow, roomAbove) <= 0) {
        const int cut = std::min(height, available.height());
        return {x, std::clamp(below, available.top(), available.bottom() + 1 - cut), width, cut};
    }
    // Too tall for either side: the side with more room, all of it.
    if (roomBelow >= roomAbove) return {x, below, width, roomBelow};
    return {x, available.top(), width, roomAbove};
}

void StatusPanelController::didShow() {
    const QPointer<StatusPanelController> self(this);
    clockTimer_ = scheduler_.makeTimer([self] {
        if (self) self->model_.updateNow(self->scheduler_.now());
    });
    clockTimer_->start(clockTickSeconds, true);
    Q_EMIT shown();
}

void StatusPanelController::didClose() {
    clockTimer_.reset();
    anchor_.reset();
    Q_EMIT closed();
}

void StatusPanelController::outsidePress(QPoint globalPosition) {
    closingPress_ = ClosingPress{globalPosition, scheduler_.now()};
}

bool StatusPanelController::isReopenOfClosingClick(std::optional<QRect> anchor, QPoint cursor) const {
    if (!closingPress_) return false;
    if (scheduler_.now().secondsSince(closingPress_->at) > reopenGuardSeconds) return false;
    // Where the tray does not say where the item is, the click's own position stands for it.
    const QRect item = anchor ? *anchor : QRect(cursor - QPoint(8, 8), QSize(17, 17));
    return item.contains(closingPress_->globalPosition);
}

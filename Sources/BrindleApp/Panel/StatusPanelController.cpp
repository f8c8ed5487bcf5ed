#include "BrindleApp/Panel/StatusPanelController.h"

#include "BrindleUI/Panel/StatusPanelModel.h"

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

    model_.updateNow(scheduler_.now());
    Q_EMIT aboutToShow();
    anchor_ = anchor;
    cursor_ = cursor;
    remeasure();
    place();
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
    // Fixed, so that the window system is told the size too.
    if (popup_->size() != QSize(panelWidth, height)) popup_->setFixedSize(panelWidth, height);
    if (isShown()) place();
}

void StatusPanelController::place() {
    const QPoint probe = anchor_ ? anchor_->center() : cursor_;
    const QScreen *screen = QGuiApplication::screenAt(probe);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    popup_->move(placement(popup_->size(), anchor_, cursor_, screen->availableGeometry()));
}

QPoint StatusPanelController::placement(QSize size, std::optional<QRect> anchor, QPoint cursor, QRect available) {
    const int centreX = anchor ? anchor->x() + anchor->width() / 2 : cursor.x();
    const int below = anchor ? anchor->bottom() + 1 : cursor.y();
    const int aboveBottom = anchor ? anchor->top() : cursor.y();
    int y = below;
    // A tray along the bottom edge: the panel rises from the item instead.
    if (below + size.height() > available.bottom() + 1 && aboveBottom - size.height() >= available.top())
        y = aboveBottom - size.height();
    int x = centreX - size.width() / 2;
    x = std::max(available.left(), std::min(x, available.right() + 1 - size.width()));
    y = std::max(available.top(), std::min(y, available.bottom() + 1 - size.height()));
    return {x, y};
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

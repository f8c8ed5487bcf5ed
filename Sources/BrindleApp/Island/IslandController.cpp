#include "BrindleApp/Island/IslandController.h"

#include "BrindleUI/Island/IslandCardHeight.h"
#include "BrindleUI/Island/IslandShape.h"
#include "BrindleUI/Island/IslandTaskRows.h"
#include "BrindleUI/Island/IslandTexts.h"
#include "BrindleUI/Island/IslandView.h"
#include "BrindleUI/Panel/Sections/MotionPreference.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

// The window itself: it only reports losing the focus; the controller decides.
class IslandController::Window final : public QWidget {
public:
    explicit Window(std::function<void()> onDeactivate)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
          onDeactivate_(std::move(onDeactivate)) {
        setObjectName(QStringLiteral("islandWindow"));
        setWindowTitle(IslandTexts::windowTitle());
        setAttribute(Qt::WA_TranslucentBackground);
        // A hover opening never takes the keyboard; only a click activates the window.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_QuitOnClose, false);
    }

protected:
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::ActivationChange && !isActiveWindow() && onDeactivate_) onDeactivate_();
        QWidget::changeEvent(event);
    }

private:
    std::function<void()> onDeactivate_;
};

IslandController::Seams IslandController::Seams::ofSystem() {
    return {[] { return QCursor::pos(); }};
}

IslandController::IslandController(Collaborators collaborators, QObject *parent)
    : QObject(parent), model_(collaborators.model), screens_(collaborators.screens),
      scheduler_(collaborators.scheduler), seams_(std::move(collaborators.seams)),
      presentation_(&collaborators.scheduler) {
    const QPointer<IslandController> self(this);
    window_ = std::make_unique<Window>([self] {
        if (self) self->collapse();
    });
    view_ = new IslandView(
        model_, presentation_, collaborators.text, collaborators.actions,
        [self] {
            if (self) self->open();
        },
        [self](bool inside) {
            if (self) self->hover(inside);
        },
        window_.get());
    view_->setObjectName(QStringLiteral("islandView"));
    auto *layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    connect(&presentation_, &IslandPresentation::changed, this, &IslandController::updateInputRegion);
    connect(&model_, &StatusPanelModel::islandContentChanged, this, &IslandController::resizeForContent);
    // A screen plugged in, moved or chosen moves the island.
    connect(&screens_, &IslandDisplayChoice::displaysChanged, this, &IslandController::updateScreen);
}

IslandController::~IslandController() {
    removeMonitors();
    // The view reads the presentation and the model: it goes before them.
    window_.reset();
}

QWidget *IslandController::window() const { return window_.get(); }

void IslandController::setMotionPreference(MotionPreference *motion) { motion_ = motion; }

bool IslandController::reduceMotion() const { return motion_ && motion_->reduceMotion(); }

// Switching on and off.

void IslandController::setEnabled(bool enabled, bool expand) {
    enabled_ = enabled;
    if (enabled) {
        screens_.refresh();
        updateScreen();
        installMonitors();
        if (expand)
            this->expand(false);
        else
            prepareContent();
        return;
    }
    ++animationGeneration_;
    hoverWork_.reset();
    premount_.reset();
    collapseSettle_.reset();
    isHovering_ = false;
    openedByHover_ = false;
    expanded_ = false;
    presentation_.setExpanded(false);
    presentation_.setContentVisible(false);
    presentation_.setContentMounted(false);
    window_->hide();
    removeMonitors();
}

void IslandController::prepareContent() {
    // The card is built, hidden, before the first opening, so that opening only flips flags.
    premount_ = scheduler_.singleShot(premountSeconds, [this] {
        if (!enabled_ || presentation_.contentMounted()) return;
        presentation_.setPanelHeight(openHeight());
        presentation_.setContentMounted(true);
    });
}

// Screen and geometry.

void IslandController::updateScreen() {
    if (!enabled_) return;
    QScreen *next = screens_.resolvedScreen();
    // The same screen is the same output with the same frame; anything else is a move.
    const bool same =
        (!screen_ && !next) || (screen_ && next && screen_ == next && lastScreenFrame_ == next->geometry());
    if (!same) resetInteractionForRelocation();
    screen_ = next;
    if (!next) {
        window_->hide();
        return;
    }
    lastScreenFrame_ = next->geometry();
    geometry_ = IslandGeometry::forScreen(next->geometry().width());
    presentation_.setNeckHeight(geometry_.neckHeight);
    presentation_.setCutoutWidth(geometry_.cutoutWidth);
    presentation_.setNeckWidth(geometry_.neckWidth);
    presentation_.setPanelWidth(geometry_.panelWidth);
    if (expanded_) presentation_.setPanelHeight(openHeight());

    if (window_->screen() != next) window_->setScreen(next);
    window_->setGeometry(geometry_.windowFrame(next->geometry()));
    updateInputRegion();
    window_->show();
    window_->raise();
}

double IslandController::openHeight() const {
    return geometry_.openHeight(IslandTaskRows::rows(model_).size(), IslandCardHeight::quotaHeight(model_));
}

void IslandController::updateInputRegion() {
    // Only the black outline takes the pointer; beside it, clicks reach the windows below. The
    // region also bounds what the window shows, so while the outline moves it spans the larger
    // of the drawn and the final outline.
    const QSizeF shown = presentation_.shownIslandSize();
    const QSizeF target = presentation_.islandSize();
    const QSizeF size(std::max(shown.width(), target.width()), std::max(shown.height(), target.height()));
    const IslandShape shape{presentation_.neckWidth(), presentation_.neckHeight()};
    QPainterPath path = shape.path(QRectF(QPointF(0, 0), size));
    path.translate((window_->width() - size.width()) / 2, 0);
    const QRegion region(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    if (region != window_->mask()) window_->setMask(region);
}

bool IslandController::visibleIslandContainsMouse() const {
    if (!window_->isVisible()) return false;
    const QRect frame = window_->geometry();
    const QPoint local = seams_.cursor() - frame.topLeft();
    const IslandShape shape{presentation_.neckWidth(), presentation_.neckHeight()};
    return shape.contains(QPointF(local), QSizeF(frame.size()), presentation_.islandSize());
}

void IslandController::resetInteractionForRelocation() {
    ++animationGeneration_;
    hoverWork_.reset();
    isHovering_ = false;
    openedByHover_ = false;
    expanded_ = false;
    presentation_.setExpanded(false);
    presentation_.setContentVisible(false);
    resignKey();
}

// Opening and closing.

void IslandController::expand(bool byHover) {
    if (!enabled_ || expanded_) return;
    openedByHover_ = byHover;
    hoverWork_.reset();
    expanded_ = true;
    const quint64 generation = ++animationGeneration_;

    model_.updateNow(scheduler_.now());
    presentation_.setPanelHeight(openHeight());
    presentation_.setContentMounted(true);

    window_->show();
    window_->raise();
    if (!byHover) {
        window_->activateWindow();
        view_->setFocus(Qt::OtherFocusReason);
    }
    if (motion_) motion_->refresh();
    if (reduceMotion()) {
        presentation_.setExpanded(true);
        presentation_.setContentVisible(true);
        return;
    }
    // The outline opens on the next turn, after the card has its size; a collapse in between wins.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != animationGeneration_ || !expanded_) return;
            presentation_.setExpanded(true, openSpring());
            // The card fades in once the outline has started to open.
            presentation_.setContentVisible(true, MotionCurve::easeOut(0.2, 0.06));
        },
        Qt::QueuedConnection);
}

void IslandController::collapse() {
    if (!enabled_ || !expanded_ || lockedOpen_) return;
    hoverWork_.reset();
    const quint64 generation = ++animationGeneration_;
    expanded_ = false;
    const bool still = reduceMotion();
    presentation_.setContentVisible(false, still ? MotionCurve::immediate() : MotionCurve::easeIn(0.1));
    presentation_.setExpanded(false, still ? MotionCurve::immediate() : closeSpring());
    isHovering_ = visibleIslandContainsMouse();
    const auto settle = [this, generation] {
        if (generation == animationGeneration_ && !expanded_) resignKey();
    };
    if (still) {
        collapseSettle_.reset();
        settle();
        return;
    }
    // The keyboard goes back once the island has settled, unless it opened again meanwhile.
    collapseSettle_ = scheduler_.singleShot(collapseSettleSeconds, settle);
}

void IslandController::resignKey() {
    if (!window_->isActiveWindow()) return;
    // A window cannot hand the focus back by itself; shown again without activation, the window
    // manager gives it to the window that had it.
    window_->hide();
    if (enabled_ && screen_) window_->show();
}

void IslandController::open() {
    hoverWork_.reset();
    openedByHover_ = false;
    if (expanded_) {
        window_->activateWindow();
        view_->setFocus(Qt::OtherFocusReason);
        return;
    }
    expand(false);
}

void IslandController::hover(bool inside, bool force) {
    if (inside == isHovering_ && !force) return;
    isHovering_ = inside;
    hoverWork_.reset();
    if (!enabled_ || lockedOpen_) return;
    hoverWork_ = scheduler_.singleShot(inside ? hoverInSeconds : hoverOutSeconds, [this, inside] {
        // The decision may start another one: the running timer is kept until then.
        firedHoverWork_ = std::move(hoverWork_);
        if (!enabled_ || lockedOpen_ || isHovering_ != inside) return;
        if (visibleIslandContainsMouse() != inside)
            hover(!inside);
        else if (inside)
            expand(true);
        else if (openedByHover_)
            collapse();
    });
}

void IslandController::setLockedOpen(bool locked) {
    lockedOpen_ = locked;
    if (locked) hoverWork_.reset();
}

void IslandController::resizeForContent() {
    if (!enabled_ || !expanded_) return;
    const double height = openHeight();
    if (std::abs(presentation_.panelHeight() - height) > 0.5)
        presentation_.setPanelHeight(height, reduceMotion() ? MotionCurve::immediate() : closeSpring());
}

// Clicks elsewhere, Escape and menus.

void IslandController::installMonitors() {
    if (monitoring_) return;
    monitoring_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void IslandController::removeMonitors() {
    if (!monitoring_) return;
    monitoring_ = false;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool IslandController::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && expanded_ && !lockedOpen_ && window_->isActiveWindow()) {
            collapse();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        // Widgets only: the same press also reaches their native window first.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() != window_.get() && !qobject_cast<QMenu *>(widget->window())) collapse();
        break;
    }
    case QEvent::Show:
    case QEvent::Hide:
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            openMenus_.removeAll(nullptr);
            openMenus_.removeAll(QPointer<QWidget>(menu));
            if (event->type() == QEvent::Show) openMenus_.append(menu);
            menuVisibilityChanged();
        }
        break;
    default:
        break;
    }
    return false;
}

void IslandController::menuVisibilityChanged() {
    if (!openMenus_.isEmpty()) {
        setLockedOpen(true);
        return;
    }
    if (!lockedOpen_) return;
    lockedOpen_ = false;
    hover(visibleIslandContainsMouse(), true);
}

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
    return {[] { return QGuiApplication::screens(); }, [] { return QGuiApplication::primaryScreen(); },
            [] { return QCursor::pos(); }};
}

IslandController::IslandController(StatusPanelModel &model, AppText text, IslandActions actions,
                                   SettingsStore &defaults, Scheduler &scheduler, Seams seams, QObject *parent)
    : IslandDisplayChoice(parent), model_(model), actions_(std::move(actions)), preferences_(defaults),
      scheduler_(scheduler), seams_(std::move(seams)), presentation_(&scheduler) {
    const QPointer<IslandController> self(this);
    window_ = std::make_unique<Window>([self] {
        if (self) self->collapse();
    });
    view_ = new IslandView(
        model_, presentation_, text, actions_,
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
    refreshDisplayInventory();
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::screenAdded, this, &IslandController::screenParametersChanged);
        connect(application, &QGuiApplication::screenRemoved, this, &IslandController::screenParametersChanged);
        connect(application, &QGuiApplication::primaryScreenChanged, this, &IslandController::screenParametersChanged);
    }
}

void IslandController::screenParametersChanged() {
    refreshDisplayInventory();
    updateScreen();
    Q_EMIT displaysChanged();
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
        refreshDisplayInventory();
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
    QScreen *next = resolvedScreen();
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

// The screen choice.

IslandDisplayDescriptor IslandController::describe(QScreen &screen, bool isPrimary) {
    IslandDisplayDescriptor descriptor;
    descriptor.id =
        IslandDisplayIdentity::displayID(screen.manufacturer(), screen.model(), screen.serialNumber(), screen.name());
    descriptor.name = screen.model().trimmed().isEmpty() ? screen.name() : screen.model();
    descriptor.isBuiltIn = IslandDisplayIdentity::isBuiltInConnector(screen.name());
    descriptor.isPrimary = isPrimary;
    // No screen here reports a notch.
    descriptor.hasCutout = false;
    return descriptor;
}

void IslandController::refreshDisplayInventory() {
    displayScreens_.clear();
    QScreen *primary = seams_.primaryScreen();
    for (QScreen *screen : seams_.screens()) {
        if (!screen) continue;
        displayScreens_.append({screen, describe(*screen, screen == primary)});
        // A new resolution or arrangement moves the island as a new screen would.
        connect(screen, &QScreen::geometryChanged, this, &IslandController::screenParametersChanged,
                Qt::UniqueConnection);
    }
}

QScreen *IslandController::resolvedScreen() const {
    const QList<QScreen *> screens = seams_.screens();
    QScreen *fallback = seams_.primaryScreen();
    if (!fallback && !screens.isEmpty()) fallback = screens.first();
    const std::optional<QString> stored = preferences_.islandDisplayID();

    QList<IslandDisplayDescriptor> descriptors;
    std::optional<QString> mainID;
    for (const DisplayScreen &entry : displayScreens_) {
        if (!entry.screen) continue;
        descriptors << entry.descriptor;
        if (entry.screen == seams_.primaryScreen()) mainID = entry.descriptor.id;
    }
    const std::optional<QString> chosen = IslandDisplaySelection::resolvedDisplayID(stored, descriptors, mainID);
    if (chosen)
        for (const DisplayScreen &entry : displayScreens_)
            if (entry.screen && entry.descriptor.id == *chosen) return entry.screen;
    return fallback;
}

QList<IslandDisplayOption> IslandController::displayOptions() const {
    QList<IslandDisplayDescriptor> descriptors;
    for (const DisplayScreen &entry : displayScreens_)
        descriptors << entry.descriptor;
    return IslandDisplaySelection::options(descriptors, preferences_.islandDisplayID(),
                                           preferences_.islandDisplayName());
}

QString IslandController::displaySelectionDetail() const {
    const std::optional<QString> stored = preferences_.islandDisplayID();
    const auto connected = [&](const QString &id) {
        for (const DisplayScreen &entry : displayScreens_)
            if (entry.descriptor.id == id) return true;
        return false;
    };
    if (!stored || connected(*stored)) return IslandDisplaySelection::detail(true, std::nullopt);
    std::optional<QString> borrowed;
    if (QScreen *screen = resolvedScreen())
        for (const DisplayScreen &entry : displayScreens_)
            if (entry.screen == screen)
                borrowed = entry.descriptor.isBuiltIn ? IslandTexts::builtInDisplay() : entry.descriptor.name;
    return IslandDisplaySelection::detail(false, borrowed);
}

std::optional<QString> IslandController::chosenDisplayID() const { return preferences_.islandDisplayID(); }

void IslandController::selectDisplay(const std::optional<QString> &id) {
    const DisplayScreen *chosen = nullptr;
    if (id) {
        for (const DisplayScreen &entry : displayScreens_)
            if (entry.descriptor.id == *id) chosen = &entry;
        if (!chosen) return;
    }
    preferences_.setIslandDisplayID(id);
    std::optional<QString> name;
    if (chosen) name = chosen->descriptor.isBuiltIn ? IslandTexts::builtInDisplay() : chosen->descriptor.name;
    preferences_.setIslandDisplayName(name);
    updateScreen();
    Q_EMIT displaysChanged();
}

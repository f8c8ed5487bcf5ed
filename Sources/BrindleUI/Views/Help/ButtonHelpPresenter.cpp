/*
 * Runs the hover help of every control. A control's entry calls schedule, which closes earlier
 * help, records the control as the source and starts a timer through the scheduler. When the timer
 * fires, fire checks that the control is still the source, is visible and still has the pointer
 * over its anchor; show then builds a HelpBubble sized for plain text or for the reset-time card
 * and places it with HelpPlacement. The application-wide event filter and the control's
 * destruction both lead to clear, which drops the timer, the bubble and the source together.
 * Controls reach the presenter through a file-level pointer that makeCurrent sets.
 */
#include "BrindleUI/Views/Help/ButtonHelpPresenter.h"

#include "BrindleUI/Theme/PanelTheme.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

namespace {

// Set by makeCurrent and reset by the destructor only while it still points at the dying
// presenter, so destroying an older presenter leaves a newer current one in place.
ButtonHelpPresenter *currentPresenter = nullptr;

constexpr qreal helpFontSize = 12;

// The bubble: a frameless window that never takes the pointer or the focus from the control.
class HelpBubble final : public QWidget {
public:
    HelpBubble(QWidget *parent, QString text, std::optional<ResetTimeHelp> resetTime)
        : QWidget(parent,
                  Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          text_(std::move(text)), resetTime_(std::move(resetTime)) {
        setObjectName(QStringLiteral("helpBubble"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Together with the WindowTransparentForInput flag, the bubble takes no mouse input of its
        // own.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (resetTime_) {
            resize(resetTime_->cardSize());
        } else {
            // The 10000 height only keeps the measuring box from cutting the text; the width makes
            // it wrap, and the text is later drawn in a box of the measured size.
            const QSizeF measured = QFontMetricsF(Theme::font(helpFontSize))
                                        .boundingRect(QRectF(0, 0, HelpPlacement::wrapWidth, 10000),
                                                      Qt::TextWordWrap | Qt::AlignLeft, text_)
                                        .size();
            textSize_ = HelpPlacement::plainTextSize(measured);
            resize(HelpPlacement::plainSurfaceSize(measured));
        }
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        if (resetTime_) {
            resetTime_->paintCard(painter);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        const PanelTheme theme = PanelTheme::fromApplicationPalette();
        QPainterPath outline;
        // Inset by half a pixel so the one-pixel border falls on whole pixels inside the window; 6
        // is the corner radius.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(outline, theme.helpBackground());
        painter.setPen(QPen(theme.divider(), 1));
        painter.drawPath(outline);
        painter.setPen(theme.helpText());
        painter.setFont(Theme::font(helpFontSize));
        // The text starts 8 in and 5 down, which is the padding plainSurfaceSize added (16 by 10),
        // and is drawn in the box it was measured for.
        painter.drawText(QRectF(QPointF(8, 5), textSize_), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
    }

private:
    QString text_;
    std::optional<ResetTimeHelp> resetTime_;
    QSizeF textSize_;
};

// geometry decides which screen holds the pointer; available, the area left by the system's
// panels, is where the bubble may go.
QList<HelpPlacement::Screen> screens() {
    QList<HelpPlacement::Screen> result;
    for (const QScreen *screen : QGuiApplication::screens())
        result << HelpPlacement::Screen{screen->geometry(), screen->availableGeometry()};
    return result;
}

} // namespace

ButtonHelpPresenter::ButtonHelpPresenter(Scheduler &scheduler, PointerSource pointer, QObject *parent)
    : QObject(parent), scheduler_(scheduler), pointer_(std::move(pointer)) {
    // Filters every event of the application to catch clicks, keys, scrolls and window changes;
    // without an application no filter is installed.
    if (qApp) qApp->installEventFilter(this);
}

ButtonHelpPresenter::~ButtonHelpPresenter() {
    // The filter goes first, and clear then closes any bubble and cuts the source connection.
    if (qApp) qApp->removeEventFilter(this);
    clear();
    if (currentPresenter == this) currentPresenter = nullptr;
}

ButtonHelpPresenter *ButtonHelpPresenter::current() { return currentPresenter; }

void ButtonHelpPresenter::makeCurrent() { currentPresenter = this; }

ButtonHelpPresenter::PointerSource ButtonHelpPresenter::systemPointer(const DisplaySession &session) {
    // Where the session does not place its own windows no position is given: fire then skips the
    // pointer check, and bounds falls back to the control's screen.
    if (!session.placesOwnWindows()) return [] { return std::optional<QPoint>(); };
    return [] { return std::optional<QPoint>(QCursor::pos()); };
}

void ButtonHelpPresenter::schedule(QWidget *view, const QString &text, const std::optional<ResetTimeHelp> &resetTime,
                                   std::optional<QRect> anchor) {
    clear();
    // retired_ holds at most the one timer that last fired; it is let go whenever new help is
    // scheduled.
    retired_.reset();
    // An empty text or a null view stops here, after the clear, so such a call only closes what
    // was waiting or showing.
    if (text.isEmpty() || !view) return;
    source_ = view;
    // A control that goes away takes its help with it.
    sourceGone_ = connect(view, &QObject::destroyed, this, [this] { clear(); });
    // The lambda holds a QPointer, so a control destroyed before the timer fires reaches fire as
    // null and is not used.
    const QPointer<QWidget> target(view);
    pending_ = scheduler_.singleShot(
        delaySeconds, [this, target, text, resetTime, anchor] { fire(target, text, resetTime, anchor); });
}

void ButtonHelpPresenter::dismiss(QWidget *view) {
    // A control's leave must not close help that another control has taken over since; a call
    // without a view, as from the event filter, always closes.
    if (view && source_ != view) return;
    clear();
}

void ButtonHelpPresenter::clear() {
    // Resetting pending_ destroys the timer, which is how waiting help is cancelled; the
    // connection is cut so a later destruction of this control cannot clear another control's
    // help.
    pending_.reset();
    closeBubble();
    disconnect(sourceGone_);
    source_ = nullptr;
}

void ButtonHelpPresenter::closeBubble() {
    if (bubble_) {
        bubble_->hide();
        bubble_->deleteLater();
    }
    bubble_ = nullptr;
    shownText_.clear();
}

void ButtonHelpPresenter::fire(QPointer<QWidget> view, QString text, std::optional<ResetTimeHelp> resetTime,
                               std::optional<QRect> anchor) {
    // A superseded or vanished control shows nothing; the state stays until the next event.
    if (!view || view != source_) return;
    QWidget *window = view->window();
    // A hidden control or window gets no bubble, and the source stays set so that a later leave or
    // click still clears it.
    if (!window || !window->isVisible() || !view->isVisible()) return;
    // The timer is the caller: it may not be destroyed until it has returned.
    retired_ = std::move(pending_);
    const QRect visible = view->visibleRegion().boundingRect();
    // A segment's anchor is clipped to the control; without one, the visible part of the control
    // is used, so a control partly out of view is placed by what shows.
    const QRect anchorLocal = anchor ? anchor->intersected(view->rect()) : visible;
    const std::optional<QPoint> pointer = pointer_ ? pointer_() : std::nullopt;
    // If the pointer has moved off the anchor during the delay, the help is dropped instead of
    // being shown away from the pointer.
    if (pointer && !anchorLocal.contains(view->mapFromGlobal(*pointer))) {
        dismiss();
        return;
    }
    show(text, *view, resetTime, pointer, anchorLocal);
}

void ButtonHelpPresenter::show(const QString &text, QWidget &view, const std::optional<ResetTimeHelp> &resetTime,
                               std::optional<QPoint> pointer, QRect anchorLocal) {
    // Parented to the control's window, so the bubble is deleted with it and the QPointer bubble_
    // then turns null.
    auto *bubble = new HelpBubble(view.window(), text, resetTime);
    const QRect anchor(view.mapToGlobal(anchorLocal.topLeft()), anchorLocal.size());
    std::optional<QRect> controlScreen;
    if (const QScreen *screen = view.screen()) controlScreen = screen->availableGeometry();
    const QRect bounds = HelpPlacement::bounds(pointer, screens(), controlScreen, anchor);
    // The card follows the pointer, or the anchor's centre where no pointer is known; plain help
    // is centred on the anchor.
    const QPoint position =
        resetTime ? HelpPlacement::resetCardPosition(bubble->size(), pointer.value_or(anchor.center()), bounds)
                  : HelpPlacement::plainPosition(bubble->size(), anchor, bounds);
    bubble->move(position);
    bubble->show();
    bubble_ = bubble;
    // For a card, shownText gives its one-line accessible form instead of the text passed in.
    shownText_ = resetTime ? resetTime->accessibleText() : text;
}

bool ButtonHelpPresenter::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // Any click, key press or scroll anywhere closes the help.
        if (source_) dismiss();
        break;
    case QEvent::Close:
    case QEvent::WindowDeactivate:
        // Only a Close or WindowDeactivate aimed at a window counts, not one delivered to a widget
        // inside it.
        if (source_ && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) dismiss();
        break;
    case QEvent::ApplicationStateChange:
        if (source_ && QGuiApplication::applicationState() != Qt::ApplicationActive) dismiss();
        break;
    default:
        break;
    }
    // Returning false lets every event go on to its target.
    return false;
}

/*
 * Sends the hover help of push buttons, pop-up buttons and segmented controls to the current
 * presenter instead of Qt's tool tip. The two button classes run each event through divertHelp,
 * which swallows ToolTip, schedules on Enter and dismisses on leave, hide or reparent.
 * HelpSegmentedCell instead filters its control's events, tracks the segment under the pointer and
 * schedules with that segment's rectangle as the anchor, so moving to another segment starts the
 * delay again.
 */
#include "BrindleUI/Views/Help/HelpButton.h"

#include "BrindleUI/Views/Help/ButtonHelpPresenter.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>

namespace {

// The part the three controls share: the tool tip is diverted to the presenter.
bool divertHelp(QWidget *control, QEvent *event, const QString &text) {
    switch (event->type()) {
    case QEvent::ToolTip:
        // Swallowing ToolTip keeps Qt's own tip from appearing next to the presenter's bubble.
        return true;
    case QEvent::Enter:
        // Without a current presenter no help shows; the text is read on each entry, so a changed
        // tool tip takes effect from the next one.
        if (ButtonHelpPresenter *presenter = ButtonHelpPresenter::current()) presenter->schedule(control, text);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::ParentChange:
        // Passing the control closes only while this control is still the source.
        if (ButtonHelpPresenter *presenter = ButtonHelpPresenter::current()) presenter->dismiss(control);
        break;
    default:
        break;
    }
    return false;
}

} // namespace

HelpButton::HelpButton(QWidget *parent) : QPushButton(parent) {}

// An empty tool tip falls back to the title, so a titled button has help without a tool tip.
QString HelpButton::helpText() const { return toolTip().isEmpty() ? text() : toolTip(); }

bool HelpButton::event(QEvent *event) {
    if (divertHelp(this, event, helpText())) return true;
    return QPushButton::event(event);
}

HelpPopUpButton::HelpPopUpButton(QWidget *parent) : QComboBox(parent) {}

QString HelpPopUpButton::helpText() const { return toolTip().isEmpty() ? currentText() : toolTip(); }

bool HelpPopUpButton::event(QEvent *event) {
    if (divertHelp(this, event, helpText())) return true;
    return QComboBox::event(event);
}

HelpSegmentedCell::HelpSegmentedCell(QWidget *control, Segments segments)
    : QObject(control), control_(control), segments_(std::move(segments)) {
    // Mouse tracking and WA_Hover make the control send HoverMove while the pointer moves inside
    // it, which is how a move from one segment to the next is seen.
    control->setMouseTracking(true);
    control->setAttribute(Qt::WA_Hover);
    // As the control's child and event filter, the cell lives exactly as long as the control.
    control->installEventFilter(this);
}

void HelpSegmentedCell::setToolTip(const QString &text, int segment) {
    if (text.isEmpty())
        labels_.remove(segment);
    else
        labels_.insert(segment, text);
}

QString HelpSegmentedCell::helpText(int segment) const {
    // A text set for the segment comes first, then the control's label; with neither the text is
    // empty and schedule only closes.
    return labels_.value(segment, segments_.label ? segments_.label(segment) : QString());
}

void HelpSegmentedCell::hover(int segment) {
    // Moving within one segment does not restart the delay.
    if (segment == hovered_) return;
    ButtonHelpPresenter *presenter = ButtonHelpPresenter::current();
    // Needed when the pointer leaves every segment (-1), where nothing new is scheduled to close
    // the old help.
    if (presenter) presenter->dismiss(control_);
    hovered_ = segment;
    if (presenter && segment >= 0)
        presenter->schedule(control_, helpText(segment), std::nullopt, segments_.rect(segment));
}

bool HelpSegmentedCell::eventFilter(QObject *watched, QEvent *event) {
    if (watched != control_) return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        return true;
    case QEvent::Enter:
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        hover(segments_.indexAt(static_cast<QSinglePointEvent *>(event)->position().toPoint()));
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        // Reset so that re-entering the same segment schedules again instead of being ignored by
        // hover.
        hovered_ = -1;
        if (ButtonHelpPresenter *presenter = ButtonHelpPresenter::current()) presenter->dismiss(control_);
        break;
    default:
        break;
    }
    return false;
}

/*
 * Gives a widget hover help through a HelpAnchor, an event filter made as the widget's child. The
 * anchor suppresses the widget's own tooltip, asks the current ButtonHelpPresenter to schedule its
 * text on Enter, and has it dismissed on Leave or Hide. The install functions store the plain or
 * reset-time help on the anchor and also set it as the widget's accessible description.
 */
#include "BrindleUI/Views/Help/ButtonHelp.h"

#include "BrindleUI/Views/Help/ButtonHelpPresenter.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

HelpAnchor::HelpAnchor(QWidget *view) : QObject(view), view_(view) {
    view->setAttribute(Qt::WA_Hover);
    view->installEventFilter(this);
}

bool HelpAnchor::eventFilter(QObject *watched, QEvent *event) {
    if (watched != view_) return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        // Swallowing the tooltip event keeps Qt's own tooltip from showing beside the presenter's
        // help.
        return true;
    case QEvent::Enter:
        if (ButtonHelpPresenter *presenter = ButtonHelpPresenter::current())
            presenter->schedule(view_, resetTime ? resetTime->accessibleText() : text, resetTime);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        if (ButtonHelpPresenter *presenter = ButtonHelpPresenter::current()) presenter->dismiss(view_);
        break;
    default:
        break;
    }
    return false;
}

namespace {

HelpAnchor &anchorOf(QWidget *view) {
    // Only a direct child counts, so installing again on the same widget updates its one anchor
    // instead of adding another filter.
    if (auto *anchor = view->findChild<HelpAnchor *>(QString(), Qt::FindDirectChildrenOnly)) return *anchor;
    return *new HelpAnchor(view);
}

} // namespace

void installButtonHelp(QWidget *view, const QString &text) {
    if (!view) return;
    HelpAnchor &anchor = anchorOf(view);
    anchor.text = text;
    // Plain help drops any earlier reset-time help, which would otherwise still be shown on hover.
    anchor.resetTime.reset();
    view->setAccessibleDescription(text);
}

void installResetTimeHelp(QWidget *view, const ResetTimeHelp &help) {
    if (!view) return;
    HelpAnchor &anchor = anchorOf(view);
    anchor.text = help.accessibleText();
    anchor.resetTime = help;
    view->setAccessibleDescription(anchor.text);
}

void installAlertButtonHelp(QMessageBox &box) {
    for (QAbstractButton *button : box.buttons()) {
        // Each run lays fresh anchors, as the box may have been changed since.
        auto *anchor = new HelpAnchor(button);
        anchor->text = button->text();
    }
}

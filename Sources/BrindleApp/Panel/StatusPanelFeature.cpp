/*
 * Owns the status panel's controller, which is made the first time the panel is toggled or shown,
 * and forwards open, close and state queries to it. After stop, toggle and show do nothing. close,
 * window and isShown still answer, and do so safely when no controller was ever made.
 */
#include "BrindleApp/Panel/StatusPanelFeature.h"

#include "BrindleApp/Panel/StatusPanelController.h"
#include "BrindleUI/Panel/Sections/MotionPreference.h"
#include "BrindleUI/Panel/StatusPanelView.h"

StatusPanelFeature::StatusPanelFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), collaborators_(collaborators) {}

StatusPanelFeature::~StatusPanelFeature() = default;

void StatusPanelFeature::stop() {
    stopped_ = true;
    close();
}

void StatusPanelFeature::toggle(std::optional<QRect> anchor, QPoint cursor) {
    // controller() builds the panel on its first call, so a feature stopped before any opening
    // never makes one.
    if (!stopped_) controller().toggle(anchor, cursor);
}

void StatusPanelFeature::show(std::optional<QRect> anchor, QPoint cursor) {
    if (!stopped_) controller().show(anchor, cursor);
}

void StatusPanelFeature::close() {
    if (controller_) controller_->close();
}

QWidget *StatusPanelFeature::window() const { return controller_ ? controller_->window() : nullptr; }

bool StatusPanelFeature::isShown() const { return controller_ && controller_->isShown(); }

StatusPanelController &StatusPanelFeature::controller() {
    if (!controller_) {
        auto *view = new StatusPanelView(collaborators_.model, collaborators_.text, collaborators_.actions);
        // The closed panel is not reloaded on every refresh; it catches up as it opens.
        view->setDefersReloadWhileHidden(true);
        controller_ = std::make_unique<StatusPanelController>(collaborators_.model, collaborators_.scheduler, view);
        // Before the controller measures and shows the window, the view catches up on the reloads
        // it put off while closed.
        connect(controller_.get(), &StatusPanelController::aboutToShow, view, &StatusPanelView::catchUp);
        if (MotionPreference *motion = collaborators_.motion) {
            view->setMotionPreference(*motion);
            // The desktop's motion preference is asked again each time the panel has shown.
            connect(controller_.get(), &StatusPanelController::shown, motion, &MotionPreference::refresh);
        }
    }
    return *controller_;
}

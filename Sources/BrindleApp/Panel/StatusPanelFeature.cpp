#include "BrindleApp/Panel/StatusPanelFeature.h"

#include "BrindleApp/Panel/StatusPanelController.h"
#include "BrindleApp/RowActions/RowActions.h"
#include "BrindleUI/Panel/Sections/MotionPreference.h"
#include "BrindleUI/Panel/StatusPanelView.h"

#include <QPointer>

StatusPanelFeature::StatusPanelFeature(StatusPanelModel &model, Scheduler &scheduler, const AppText &text,
                                       RowActions &rows, MotionPreference *motion, QObject *parent)
    : QObject(parent), model_(model), scheduler_(scheduler), text_(text), rows_(rows), motion_(motion) {}

StatusPanelFeature::~StatusPanelFeature() = default;

void StatusPanelFeature::stop() {
    stopped_ = true;
    close();
}

void StatusPanelFeature::toggle(std::optional<QRect> anchor, QPoint cursor) {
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
        auto *view = new StatusPanelView(model_, text_, callbacks());
        // The closed panel is not reloaded on every refresh; it catches up as it opens.
        view->setDefersReloadWhileHidden(true);
        controller_ = std::make_unique<StatusPanelController>(model_, scheduler_, view);
        connect(controller_.get(), &StatusPanelController::aboutToShow, view, &StatusPanelView::catchUp);
        if (motion_) {
            view->setMotionPreference(*motion_);
            connect(controller_.get(), &StatusPanelController::shown, motion_, &MotionPreference::refresh);
        }
    }
    return *controller_;
}

StatusPanelCallbacks StatusPanelFeature::callbacks() {
    // Held by the panel's view and the island, which may outlive this feature by a moment.
    const QPointer<StatusPanelFeature> self(this);
    const auto emitting = [self](void (StatusPanelFeature::*signal)()) {
        return [self, signal] {
            if (self) Q_EMIT(self->*signal)();
        };
    };
    StatusPanelCallbacks callbacks;
    callbacks.onSettingsMenu = [self](QWidget *) {
        if (self) Q_EMIT self->settingsRequested();
    };
    callbacks.onOpenResetAnnouncement = emitting(&StatusPanelFeature::resetAnnouncementRequested);
    callbacks.onToggleSleep = emitting(&StatusPanelFeature::keepAwakeToggleRequested);
    callbacks.onDisplaySleep = emitting(&StatusPanelFeature::displaySleepRequested);
    rows_.fill(callbacks);
    // The panel goes first, so that the terminal or the app comes forward over nothing.
    callbacks.onOpenClaudeSession = [self, open = callbacks.onOpenClaudeSession](const ClaudeCodeSession &session) {
        if (self) self->close();
        if (open) open(session);
    };
    callbacks.onNodeScores = emitting(&StatusPanelFeature::nodeScoresRequested);
    // The briefcase opens the settings window on the page chosen last.
    callbacks.onQuickTools = emitting(&StatusPanelFeature::settingsRequested);
    return callbacks;
}

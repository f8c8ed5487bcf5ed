#include "BrindleApp/Island/IslandFeature.h"

#include "BrindleApp/Island/IslandController.h"
#include "BrindleApp/RowActions/RowActions.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QPointer>

IslandFeature::IslandFeature(StatusPanelModel &model, const AppText &text, StatusPanelCallbacks panel, RowActions &rows,
                             Scheduler &scheduler, MotionPreference *motion, QObject *parent)
    : QObject(parent), model_(model), text_(text), panel_(std::move(panel)), rows_(rows), scheduler_(scheduler),
      motion_(motion), screens_(model.displaySettings()) {}

IslandFeature::~IslandFeature() = default;

void IslandFeature::stop() {
    stopped_ = true;
    if (controller_) controller_->setEnabled(false, false);
}

void IslandFeature::setShown(bool shown, bool expand) {
    if (stopped_ || (!shown && !controller_)) return;
    made().setEnabled(shown, expand);
}

void IslandFeature::collapse() {
    if (controller_) controller_->collapse();
}

IslandController &IslandFeature::made() {
    if (!controller_) {
        controller_ = std::make_unique<IslandController>(model_, text_, actions(), scheduler_, screens_);
        controller_->setMotionPreference(motion_);
    }
    return *controller_;
}

IslandActions IslandFeature::actions() {
    const QPointer<IslandFeature> self(this);
    // The island closes before what would open a window over it.
    const auto collapsingFirst = [self](std::function<void()> action) {
        return [self, action = std::move(action)] {
            if (!self) return;
            self->collapse();
            if (action) action();
        };
    };
    IslandActions actions;
    actions.settings = panel_.onSettingsMenu;
    actions.quickTools = collapsingFirst(panel_.onQuickTools);
    // The provider's app; the row actions close the island before they open it.
    actions.openTasks = [self] {
        if (self) self->rows_.openTasksApplication();
    };
    actions.sleep = panel_.onToggleSleep;
    actions.reset = panel_.onOpenResetAnnouncement;
    actions.mode = [self](PanelDisplayMode mode) {
        if (self) Q_EMIT self->displayModeRequested(mode);
    };
    actions.resume = panel_.onResumeSession;
    actions.thread = panel_.onOpenCodexThread;
    actions.cli = panel_.onOpenCLIProcess;
    actions.archive = panel_.onArchiveTask;
    actions.clear = panel_.onClearCompletedTasks;
    const auto openClaude = panel_.onOpenClaudeSession;
    actions.claude = [self, openClaude](const ClaudeCodeSession &session) {
        if (!self) return;
        self->collapse();
        if (openClaude) openClaude(session);
    };
    return actions;
}

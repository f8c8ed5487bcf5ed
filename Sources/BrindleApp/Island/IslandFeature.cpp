/*
 * Holds the island's screen list from the start but makes the IslandController only on the first
 * request to show the island. stop() disables any controller already made and blocks any further
 * showing.
 */
#include "BrindleApp/Island/IslandFeature.h"

#include "BrindleApp/Island/IslandController.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

IslandFeature::IslandFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), collaborators_(collaborators), screens_(collaborators.model.displaySettings()) {}

IslandFeature::~IslandFeature() = default;

void IslandFeature::stop() {
    stopped_ = true;
    if (controller_) controller_->setEnabled(false, false);
}

void IslandFeature::setShown(bool shown, bool expand) {
    // Hiding an island that was never made does nothing, so a hide never creates the window. After
    // stop, every call is ignored.
    if (stopped_ || (!shown && !controller_)) return;
    made().setEnabled(shown, expand);
}

void IslandFeature::collapse() {
    if (controller_) controller_->collapse();
}

IslandController &IslandFeature::made() {
    if (!controller_) {
        controller_ =
            std::make_unique<IslandController>(IslandController::Collaborators{.model = collaborators_.model,
                                                                               .text = collaborators_.text,
                                                                               .actions = collaborators_.actions,
                                                                               .scheduler = collaborators_.scheduler,
                                                                               .screens = screens_});
        // The controller is given the motion preference as soon as it is made, so its first
        // opening already follows it.
        controller_->setMotionPreference(collaborators_.motion);
    }
    return *controller_;
}

/*
 * Builds the application's own general, appearance and about pages from the collaborators and
 * republishes their requests as its own signals. The window controller is made lazily on the first
 * `windowController` call, taking the page list from `setWindowPages` as it stands then, so that
 * list must be set first. Once `stop` has run, the opening calls do nothing.
 */
#include "BrindleApp/Settings/SettingsFeature.h"

#include "BrindleUI/Views/AppWindow.h"

SettingsFeature::SettingsFeature(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(collaborators.defaults), text_(collaborators.text),
      general_({.display = collaborators.display,
                .launchAtLogin = collaborators.launchAtLogin,
                .screens = collaborators.islandScreens,
                .store = collaborators.defaults,
                .text = collaborators.text}),
      appearance_(collaborators.display, collaborators.defaults, collaborators.text),
      about_(collaborators.version, collaborators.offersGuide, collaborators.updatesOffered, collaborators.defaults,
             collaborators.text) {
    // Signal-to-signal connections: each page's request leaves the feature unchanged.
    connect(&general_, &GeneralSettingsPage::nodeScoresRequested, this, &SettingsFeature::nodeScoresRequested);
    connect(&about_, &AboutSettingsPage::updateCheckRequested, this, &SettingsFeature::updateCheckRequested);
    connect(&about_, &AboutSettingsPage::guideRequested, this, &SettingsFeature::guideRequested);
}

SettingsFeature::~SettingsFeature() = default;

void SettingsFeature::stop() {
    // A second stop does nothing.
    if (stopped_) return;
    stopped_ = true;
    // `isShown` never builds a window, so stopping before any opening leaves nothing to create.
    // Closing sends the window a close event, which the controller's filter turns into
    // `visibilityChanged(false)` and thus `windowClosed`.
    if (panelController_ && panelController_->isShown()) panelController_->window()->close();
}

QList<SettingsPageSource *> SettingsFeature::settingsPages() { return {&general_, &appearance_, &about_}; }

void SettingsFeature::setWindowPages(QList<SettingsPageSource *> pages) { windowPages_ = std::move(pages); }

SettingsWindowController &SettingsFeature::windowController() {
    if (!panelController_) {
        // `windowPages_` is copied here, so pages set after the first use never reach the window.
        panelController_ = std::make_unique<SettingsWindowController>(defaults_, text_, windowPages_);
        connect(panelController_.get(), &SettingsWindowController::quitRequested, this,
                &SettingsFeature::quitRequested);
        connect(panelController_.get(), &SettingsWindowController::visibilityChanged, this, [this](bool visible) {
            // Only the hiding side is forwarded; showing emits nothing from the feature.
            if (!visible) Q_EMIT windowClosed();
        });
    }
    return *panelController_;
}

void SettingsFeature::openSettingsWindow() {
    if (stopped_) return;
    // Emitted before `show`, so other surfaces can step aside first; `openPage` does not emit it.
    Q_EMIT windowWillOpen();
    windowController().show();
}

void SettingsFeature::openPage(SettingsPage page) {
    if (stopped_) return;
    windowController().show(page);
}

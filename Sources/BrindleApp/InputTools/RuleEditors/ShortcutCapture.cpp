/*
 * Connects a ShortcutRecorder to the key events of one window. start arms the recorder and
 * attaches the key hook, and handle passes keys on only while recording into the active window.
 * The recorder's completion callback detaches the hook before it emits captured or cancelled, so a
 * slot can attach it again.
 */
#include "BrindleApp/InputTools/RuleEditors/ShortcutCapture.h"

#include "BrindleApp/InputTools/RuleEditors/KeyMapping/WindowKeyEvents.h"

#include <QWidget>

ShortcutCapture::ShortcutCapture(Scheduler &scheduler, QObject *parent)
    : QObject(parent), recorder_(scheduler, [this](std::optional<ShortcutRecorder::Recorded> recorded) {
          // The recorder is idle already; the window's keys go back to the window.
          if (!recorder_.isRecording()) keys_->detach();
          if (recorded)
              Q_EMIT captured(*recorded);
          else
              Q_EMIT cancelled();
      }) {
    keys_ = std::make_unique<WindowKeyEvents>([this](const TapKeyEvent &event) { return handle(event); });
}

// Detaches from the window before the members are destroyed, so no key reaches handle afterwards.
ShortcutCapture::~ShortcutCapture() { keys_->detach(); }

void ShortcutCapture::start(QWidget *window, Side side) {
    recorder_.start(side);
    window_ = window;
    keys_->attach(window ? window->windowHandle() : nullptr);
}

void ShortcutCapture::stop() {
    keys_->detach();
    recorder_.stop();
    window_ = nullptr;
}

bool ShortcutCapture::handle(const TapKeyEvent &event) {
    // Returning false leaves the key to the window, as it is when the window is gone or no longer
    // active.
    if (!recorder_.isRecording() || !window_ || !window_->isActiveWindow()) return false;
    return recorder_.handle(event);
}

#pragma once

#include "Platform/Linux/DesktopSystemActionRunner.h"

#include <QDBusConnection>
#include <QObject>
#include <memory>
#include <optional>

// Starts programs detached from a worker thread, so the caller (an input callback) returns at
// once, and sends bus calls without waiting for their reply. What did nothing (a program missing
// from PATH, a failed start, a refused call, no recorder, no X11 window) is reported through the
// command's `failed`, on the main thread; a program's own exit status is not looked at.
class DetachedCommandLauncher final : public SystemActionCommandLauncher {
public:
    // `x11Display` is the X server to ask for window changes; none under Wayland.
    DetachedCommandLauncher(QDBusConnection bus, QString searchPath, std::optional<QString> x11Display = std::nullopt);
    ~DetachedCommandLauncher() override;

    void launch(const SystemActionCommand &command, std::function<void()> failed = {}) override;
    // Whether the shell confirmed a recording we started, which the next toggle stops.
    bool isShellRecording() const { return shellRecording_; }

private:
    void call(const SessionBusCall &call, std::function<void(const QVariantList &)> replied,
              std::function<void()> failed);
    void toggleShellScreencast(std::function<void()> failed);
    void startShellScreencast(std::function<void()> failed);

    QDBusConnection bus_;
    QString searchPath_; // the PATH to look programs up in
    std::optional<QString> x11Display_;
    // Replies that arrive after this launcher is gone are dropped with it.
    std::unique_ptr<QObject> context_;
    // Whether the shell's recording we started may still run; the user may have stopped it from
    // the shell meanwhile, which the stop's reply then tells.
    bool shellRecording_ = false;
};

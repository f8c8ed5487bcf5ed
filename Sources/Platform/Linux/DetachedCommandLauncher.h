#pragma once

#include "Platform/Linux/DesktopSystemActionRunner.h"

#include <QDBusConnection>

// Starts programs detached from a worker thread, so the caller (an input callback) returns at
// once, and sends bus calls asynchronously without waiting for a reply. A program missing from
// PATH, a failed start or a refused call is dropped.
class DetachedCommandLauncher final : public SystemActionCommandLauncher {
public:
    DetachedCommandLauncher(QDBusConnection bus, QString searchPath)
        : bus_(std::move(bus)), searchPath_(std::move(searchPath)) {}

    void launch(const SystemActionCommand &command) override;

private:
    QDBusConnection bus_;
    QString searchPath_; // the PATH to look programs up in
};

#pragma once

#include "Platform/Input/InputBackend.h"

#include <QString>
#include <memory>

class QSocketNotifier;

// The input router's system side on the kernel's event devices (read with libevdev, grabbed with
// EVIOCGRAB by the router) and one uinput device. New and vanished devices are followed through
// inotify on the device folder. The router's own device is never opened as a source.
class EvdevInputBackend final : public InputBackend {
public:
    static constexpr const char *deviceName = "Brindle input router";

    explicit EvdevInputBackend(QString deviceFolder = QStringLiteral("/dev/input"),
                               QString uinputPath = QStringLiteral("/dev/uinput"));
    ~EvdevInputBackend() override;

    InputPermissionState permissions() const override;
    std::unique_ptr<InputEmitter> makeEmitter() override;
    void watchDevices(Added added, Removed removed) override;
    void stopWatching() override;

private:
    void open(const QString &path);
    void readNotifications();

    QString deviceFolder_;
    QString uinputPath_;
    Added added_;
    Removed removed_;
    int inotify_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

#pragma once

#include "Platform/Input/InputBackend.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSocketNotifier;
struct libevdev;

// The input router's system side on the kernel's event devices (read with libevdev, grabbed with
// EVIOCGRAB by the router) and one uinput device. New and vanished devices are followed through
// inotify on the device folder. The router's own device is never opened as a source, and other
// uinput devices (those under /sys/devices/virtual/input: other remappers, software keyboards) are
// left alone unless their name is in `virtualDevicesTaken`: grabbing a remapper's device while it
// grabs ours would bounce every event between the two. Bluetooth LE keyboards and mice are virtual
// too in sysfs (BlueZ makes them through uhid, under /sys/devices/virtual/misc/uhid), but they are
// the user's real devices and are taken like any other.
class EvdevInputBackend final : public InputBackend {
public:
    static constexpr const char *deviceName = "Brindle input router";

    explicit EvdevInputBackend(QString deviceFolder = QStringLiteral("/dev/input"),
                               QString uinputPath = QStringLiteral("/dev/uinput"), QStringList virtualDevicesTaken = {},
                               QString sysClassFolder = QStringLiteral("/sys/class/input"));
    ~EvdevInputBackend() override;

    InputPermissionState permissions() const override;
    std::unique_ptr<InputEmitter> makeEmitter() override;
    void watchDevices(Added added, Removed removed) override;
    void stopWatching() override;

    // What the router makes of a device: a keyboard, a mouse, or nothing (touchpads, tablets,
    // our own device, virtual devices not taken).
    static std::optional<InputDeviceKind> classify(const libevdev *device, bool isUinput,
                                                   const QStringList &virtualDevicesTaken);
    // Whether the event node `nodeName` (say "event7") belongs to a uinput device, going by where
    // its entry in `sysClassFolder` (/sys/class/input) leads.
    static bool isUinputNode(const QString &sysClassFolder, const QString &nodeName);

private:
    void open(const QString &path);
    void readNotifications();

    QString deviceFolder_;
    QString uinputPath_;
    QStringList virtualDevicesTaken_;
    QString sysClassFolder_;
    Added added_;
    Removed removed_;
    QSet<QString> handedOver_;
    int inotify_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

#pragma once

#include "Platform/Input/InputBackend.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The input rights as the guide reads them every second. Asking means opening the device nodes,
// which wakes their drivers; so the nodes' status is looked at instead (the uinput node, the
// device folder and each "event" node: inode, mode, owner, group, modification and change
// times), and the rights are asked again only when some of it changed. A change of mode, owner
// or access list moves the change time, a node added or removed the folder's times. Main thread.
class InputRightsReading {
public:
    using Ask = std::function<InputPermissionState()>;

    explicit InputRightsReading(Ask ask, QString deviceFolder = QStringLiteral("/dev/input"),
                                QString uinputPath = QStringLiteral("/dev/uinput"));

    // The rights, asked again only when the nodes' status changed since they were last asked.
    InputPermissionState permissions();
    // The rights asked now, whatever the status; what later readings compare with.
    InputPermissionState askNow();

private:
    QByteArray status() const;

    Ask ask_;
    QByteArray deviceFolder_;
    QByteArray uinputPath_;
    std::optional<QByteArray> askedAt_;
    InputPermissionState rights_;
};

#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// Tells when the input rights may have changed, without opening a device node: inotify on the
// device folder (an "event" node added, removed, or its mode, owner or access list changed) and
// on the folders holding the uinput node and the device folder (either made, removed or changed).
// Nothing is read while nothing changes. Main thread.
class DeviceNodeWatch final : public QObject {
    Q_OBJECT
public:
    explicit DeviceNodeWatch(QString deviceFolder = QStringLiteral("/dev/input"),
                             QString uinputPath = QStringLiteral("/dev/uinput"), QObject *parent = nullptr);
    ~DeviceNodeWatch() override;

    // False when the system refused the watches: nothing will be told.
    bool isWatching() const { return notifier_ != nullptr; }

Q_SIGNALS:
    // Once for each batch of changes that arrived together.
    void changed();

private:
    void watchDeviceFolder();
    void readEvents();

    QByteArray deviceFolder_;
    QByteArray deviceFolderName_;
    QByteArray uinputName_;
    int inotify_ = -1;
    int deviceFolderWatch_ = -1;
    int deviceFolderParentWatch_ = -1;
    int uinputParentWatch_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

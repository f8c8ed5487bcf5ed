/*
 * Implements the input backend on the kernel's evdev nodes. permissions opens nodes to probe for
 * access. makeEmitter builds a uinput device with keys, mouse buttons and relative axes.
 * watchDevices opens every existing event node, then follows the folder through inotify, handing
 * each keyboard or mouse to added_ as an open descriptor and reporting removals to removed_ by
 * path. handedOver_ holds the paths handed over, so a repeated attribute change does not open a
 * node twice, and a node that is made again is first reported as removed. classify decides from
 * each device's name and capabilities.
 */
#include "Platform/Linux/EvdevInputBackend.h"

#include "Platform/Input/DescriptorInputDevice.h"
#include "Platform/PlatformLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// "event7" matches; "mouse0", "js0" and an empty name do not.
bool isEventNode(const QString &name) { return name.startsWith(QStringLiteral("event")); }

// The uinput device, destroyed with the emitter.
class UinputEmitter final : public InputEmitter {
public:
    // Takes ownership of the descriptor, the libevdev description and the uinput device; writer_
    // writes events through the same descriptor.
    UinputEmitter(int descriptor, libevdev *description, libevdev_uinput *device)
        : descriptor_(descriptor), description_(description), device_(device), writer_(descriptor) {}
    // The uinput device is destroyed before its description is freed and its descriptor closed.
    ~UinputEmitter() override {
        libevdev_uinput_destroy(device_);
        libevdev_free(description_);
        ::close(descriptor_);
    }
    bool write(const std::vector<input_event> &events) override { return writer_.write(events); }

private:
    int descriptor_;
    libevdev *description_;
    libevdev_uinput *device_;
    DescriptorInputEmitter writer_;
};

} // namespace

std::optional<InputDeviceKind> EvdevInputBackend::classify(const libevdev *device, bool isUinput,
                                                           const QStringList &virtualDevicesTaken) {
    const QString name = QString::fromUtf8(libevdev_get_name(device));
    // Matched by name, so this backend's own uinput device is never read back as a source.
    if (name == QLatin1String(deviceName)) return std::nullopt;
    // A uinput device is taken only when its name appears in the list exactly as written.
    if (isUinput && !virtualDevicesTaken.contains(name)) return std::nullopt;
    // Tested first: a device with both letter keys and mouse axes counts as a keyboard.
    if (libevdev_has_event_code(device, EV_KEY, KEY_A) && libevdev_has_event_code(device, EV_KEY, KEY_SPACE))
        return InputDeviceKind::keyboard;
    // Mice only: touchpads report absolute positions and keep the system's own scrolling.
    if (libevdev_has_event_code(device, EV_REL, REL_X) && libevdev_has_event_code(device, EV_REL, REL_Y) &&
        libevdev_has_event_code(device, EV_KEY, BTN_RIGHT))
        return InputDeviceKind::pointer;
    return std::nullopt;
}

EvdevInputBackend::EvdevInputBackend(QString deviceFolder, QString uinputPath, QStringList virtualDevicesTaken,
                                     QString sysClassFolder)
    : deviceFolder_(std::move(deviceFolder)), uinputPath_(std::move(uinputPath)),
      virtualDevicesTaken_(std::move(virtualDevicesTaken)), sysClassFolder_(std::move(sysClassFolder)) {}

bool EvdevInputBackend::isUinputNode(const QString &sysClassFolder, const QString &nodeName) {
    // /sys/class/input/eventN links to the device under /sys/devices: a USB or classic Bluetooth one
    // under its bus, a Bluetooth LE one under virtual/misc/uhid, a uinput one under virtual/input.
    const QString target = QFileInfo(QDir(sysClassFolder).filePath(nodeName)).canonicalFilePath();
    // "/sys/devices/virtual/input/input12/event7" matches, while a uhid or USB device does not; a
    // link that cannot be resolved gives an empty path and false.
    return target.contains(QLatin1String("/devices/virtual/input/"));
}

EvdevInputBackend::~EvdevInputBackend() { stopWatching(); }

InputPermissionState EvdevInputBackend::permissions() const {
    InputPermissionState state;
    // Opened for writing only to test access, then closed at once.
    const int uinput = ::open(uinputPath_.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    state.canCreateDevice = uinput >= 0;
    if (uinput >= 0) ::close(uinput);
    // QDir::System is needed because device nodes are not regular files and would otherwise be
    // left out of the listing.
    const QStringList nodes = QDir(deviceFolder_).entryList({QStringLiteral("event*")}, QDir::System);
    // True when any node exists, even one this process cannot open.
    state.hasDeviceNodes = !nodes.isEmpty() || QFileInfo::exists(uinputPath_);
    // The first node that opens is enough; the rest are not tried.
    for (const QString &name : nodes) {
        const int fd =
            ::open(QDir(deviceFolder_).filePath(name).toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        ::close(fd);
        state.canReadDevices = true;
        break;
    }
    return state;
}

std::unique_ptr<InputEmitter> EvdevInputBackend::makeEmitter() {
    libevdev *description = libevdev_new();
    libevdev_set_name(description, deviceName);
    libevdev_enable_event_type(description, EV_KEY);
    // Every key from KEY_ESC up to KEY_MAX is enabled, except the range from BTN_MISC to KEY_OK,
    // where only the mouse buttons BTN_LEFT to BTN_TASK are kept. BTN_TOUCH, for example, is left
    // out, while BTN_SIDE is kept.
    for (unsigned int code = KEY_ESC; code < KEY_MAX; ++code) {
        if (code >= BTN_MISC && code < KEY_OK && !(code >= BTN_LEFT && code <= BTN_TASK)) continue;
        libevdev_enable_event_code(description, EV_KEY, code, nullptr);
    }
    libevdev_enable_event_type(description, EV_REL);
    // High-resolution wheel axes are enabled alongside the classic ones, so both kinds of
    // scrolling can be passed on.
    for (const unsigned int code : {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES})
        libevdev_enable_event_code(description, EV_REL, code, nullptr);
    libevdev_enable_event_type(description, EV_MSC);
    // MSC_SCAN lets scan codes travel with key events.
    libevdev_enable_event_code(description, EV_MSC, MSC_SCAN, nullptr);

    // Read-write, as libevdev's uinput creation needs.
    const int fd = ::open(uinputPath_.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) qCWarning(platformLog) << "Could not open" << uinputPath_ << "-" << std::strerror(errno);
    libevdev_uinput *device = nullptr;
    // libevdev returns a negative errno, hence strerror(-created); `created` stays 0 when the open
    // failed, so only a failed creation logs here.
    const int created = fd < 0 ? 0 : libevdev_uinput_create_from_device(description, fd, &device);
    if (created != 0) qCWarning(platformLog) << "Could not make the input device -" << std::strerror(-created);
    // On either failure the description is freed and any open descriptor closed before returning
    // null.
    if (fd < 0 || created != 0) {
        if (fd >= 0) ::close(fd);
        libevdev_free(description);
        return nullptr;
    }
    // From here the emitter owns the descriptor, the description and the device.
    return std::make_unique<UinputEmitter>(fd, description, device);
}

void EvdevInputBackend::open(const QString &path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return; // not readable (yet): udev may still be setting its rights
    libevdev *device = nullptr;
    if (libevdev_new_from_fd(fd, &device) != 0) {
        ::close(fd);
        return;
    }
    // The sysfs entry is looked up under the node's own name, such as "event7".
    const auto kind = classify(device, isUinputNode(sysClassFolder_, QFileInfo(path).fileName()), virtualDevicesTaken_);
    libevdev_free(device); // the descriptor stays open
    if (!kind) {
        ::close(fd);
        return;
    }
    // Recorded before handing over, so later inotify events treat the node as open.
    handedOver_.insert(path);
    if (added_) added_(std::make_unique<DescriptorInputDevice>(fd, path, *kind));
}

void EvdevInputBackend::watchDevices(Added added, Removed removed) {
    // Any earlier watch, its callbacks and its record of handed-over nodes are dropped first.
    stopWatching();
    added_ = std::move(added);
    removed_ = std::move(removed);
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0) {
        ::inotify_add_watch(inotify_, deviceFolder_.toLocal8Bit().constData(), IN_CREATE | IN_ATTRIB | IN_DELETE);
        notifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
        // The notifier is the connection's context, so the connection goes away with it.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { readNotifications(); });
    }
    // Existing nodes are scanned after the watch exists, so a node made during the scan still
    // raises an event; if the scan also opened it, that event replaces the first copy.
    for (const QString &name : QDir(deviceFolder_).entryList({QStringLiteral("event*")}, QDir::System))
        open(QDir(deviceFolder_).filePath(name));
}

void EvdevInputBackend::stopWatching() {
    // The notifier goes before its descriptor is closed.
    notifier_.reset();
    if (inotify_ >= 0) ::close(inotify_);
    inotify_ = -1;
    added_ = nullptr;
    removed_ = nullptr;
    // Nodes handed over are forgotten without calling removed_.
    handedOver_.clear();
}

void EvdevInputBackend::readNotifications() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        // The descriptor is non-blocking, so an empty queue ends the loop with -1.
        if (got <= 0) return;
        for (ssize_t offset = 0; offset < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const QString name = event->len ? QString::fromLocal8Bit(event->name) : QString();
            if (!isEventNode(name)) continue;
            const QString path = QDir(deviceFolder_).filePath(name);
            // udev sets a node's rights again now and then: a device already open stays as it is.
            // A node that became readable is opened; a node made again replaces the old one.
            const bool alreadyOpen = handedOver_.contains(path);
            // Example: an attribute change on an open node is ignored, while one on an unopened
            // node opens it.
            if ((event->mask & IN_ATTRIB) && !(event->mask & (IN_CREATE | IN_DELETE)) && alreadyOpen) continue;
            // A node that is open and was created or deleted again is reported as removed first.
            if (alreadyOpen) {
                handedOver_.remove(path);
                if (removed_) removed_(path);
            }
            // A deletion only removes; creation or an attribute change opens the node again.
            if (event->mask & (IN_CREATE | IN_ATTRIB)) open(path);
        }
    }
}

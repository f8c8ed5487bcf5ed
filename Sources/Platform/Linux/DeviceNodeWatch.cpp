/*
 * Uses one inotify descriptor to watch the device folder itself and the parent folders of both the
 * device folder and the uinput node. Raw events are reduced to a single `changed` signal for each
 * batch. The parent watches are set once in the constructor. The device-folder watch is added
 * again whenever that folder reappears or the event queue overflows. A QSocketNotifier on the
 * descriptor triggers readEvents, which drains the descriptor until read returns nothing.
 */
#include "Platform/Linux/DeviceNodeWatch.h"

#include "Platform/PlatformLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Opening and closing a node is not a change of rights; only what decides who may open it is.
constexpr uint32_t entryChanges = IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// inotify takes paths as bytes in the file system's encoding; "/dev/input" gives "/dev".
QByteArray parentOf(const QString &path) { return QFile::encodeName(QFileInfo(path).absolutePath()); }
// "/dev/uinput" gives "uinput"; "/dev/input" gives "input".
QByteArray nameOf(const QString &path) { return QFile::encodeName(QFileInfo(path).fileName()); }
} // namespace

DeviceNodeWatch::DeviceNodeWatch(QString deviceFolder, QString uinputPath, QObject *parent)
    : QObject(parent), deviceFolder_(QFile::encodeName(deviceFolder)), deviceFolderName_(nameOf(deviceFolder)),
      uinputName_(nameOf(uinputPath)) {
    // Non-blocking, so the read loop in readEvents ends once the queue is empty instead of
    // waiting.
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
        qCWarning(platformLog) << "Could not watch the input device nodes -" << std::strerror(errno);
        return;
    }
    // IN_ONLYDIR makes the watch fail unless the parent is a folder.
    uinputParentWatch_ = ::inotify_add_watch(inotify_, parentOf(uinputPath).constData(), entryChanges | IN_ONLYDIR);
    // The same folder gives the same watch; both names are looked for in its events.
    deviceFolderParentWatch_ =
        ::inotify_add_watch(inotify_, parentOf(deviceFolder).constData(), entryChanges | IN_ONLYDIR);
    // On failure the descriptor is closed and no notifier is made, so isWatching reports false.
    if (uinputParentWatch_ < 0 || deviceFolderParentWatch_ < 0) {
        qCWarning(platformLog) << "Could not watch the input device nodes -" << std::strerror(errno);
        ::close(inotify_);
        inotify_ = -1;
        return;
    }
    // A missing device folder is not a failure: its watch stays -1 until the parent reports that
    // the folder was made.
    watchDeviceFolder();
    notifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &DeviceNodeWatch::readEvents);
}

DeviceNodeWatch::~DeviceNodeWatch() {
    // The notifier is dropped before the descriptor is closed, so it never watches a closed
    // descriptor.
    notifier_.reset();
    if (inotify_ >= 0) ::close(inotify_);
}

void DeviceNodeWatch::watchDeviceFolder() {
    // Missing for now: its parent's watch tells when it is made.
    deviceFolderWatch_ = ::inotify_add_watch(inotify_, deviceFolder_.constData(),
                                             entryChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
}

void DeviceNodeWatch::readEvents() {
    // Aligned so that each event record can be read in place from the buffer.
    alignas(inotify_event) char buffer[4096];
    bool relevant = false;
    for (;;) {
        const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t offset = 0; offset < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Each record is its fixed header followed by `len` bytes of padded name.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const QByteArray name(event->len ? event->name : "");
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost, the folder's creation among them perhaps.
                relevant = true;
                // Adding a watch on a folder that is already watched returns the same watch
                // descriptor, so repeating this call after an overflow does no harm.
                watchDeviceFolder();
                continue;
            }
            if (event->wd == deviceFolderWatch_) {
                // IN_IGNORED means the kernel dropped the watch (the folder is gone), so -1 keeps
                // a reused watch number from being taken for it.
                if (event->mask & IN_IGNORED) deviceFolderWatch_ = -1;
                // An empty name is an event on the folder itself; otherwise only "event" nodes
                // count.
                relevant = relevant || name.isEmpty() || name.startsWith("event");
            }
            if (event->wd == uinputParentWatch_ && name == uinputName_) relevant = true;
            // Both parents may be the same folder ("/dev"), and then one event is checked against
            // both names.
            if (event->wd == deviceFolderParentWatch_ && name == deviceFolderName_) {
                relevant = true;
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) watchDeviceFolder();
            }
        }
    }
    // Emitted at most once per activation, however many events were read.
    if (relevant) Q_EMIT changed();
}

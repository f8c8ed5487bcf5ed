#include "Platform/Linux/InotifyFolderChangeSource.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Everything that changes a listing or a file's status, and the folder itself going away.
constexpr quint32 watchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

constexpr qsizetype bufferSize = 64 * 1024;

// File systems where another machine or process writes without the kernel seeing it.
bool reportsEveryChange(const QByteArray &folder) {
    struct statfs system {};
    if (::statfs(folder.constData(), &system) != 0) return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFE534D42UL: // SMB2
    case 0xFF534D42UL: // CIFS
    case 0x65735546UL: // FUSE
    case 0x00C36400UL: // Ceph
    case 0x01021997UL: // 9P
    case 0x5346414FUL: // AFS
        return false;
    default:
        return true;
    }
}

} // namespace

InotifyFolderChangeSource::InotifyFolderChangeSource()
    : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), buffer_(bufferSize, Qt::Uninitialized) {}

InotifyFolderChangeSource::~InotifyFolderChangeSource() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<int> InotifyFolderChangeSource::watch(const QByteArray &folder) {
    if (descriptor_ < 0 || !reportsEveryChange(folder)) return std::nullopt;
    const int watch = ::inotify_add_watch(descriptor_, folder.constData(), watchedEvents);
    if (watch < 0) return std::nullopt;
    return watch;
}

void InotifyFolderChangeSource::take(std::vector<Change> &changes) {
    if (descriptor_ < 0) return;
    for (qsizetype read = 0; read < readLimit;) {
        const ssize_t count = ::read(descriptor_, buffer_.data(), static_cast<size_t>(buffer_.size()));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        read += count;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= count;) {
            inotify_event event{};
            std::memcpy(&event, buffer_.constData() + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW)
                changes.push_back({std::nullopt});
            else
                changes.push_back({event.wd});
        }
    }
    // More than a listing should ever wait for: what is still queued is read next time, and until
    // then any folder may have changed.
    changes.push_back({std::nullopt});
}

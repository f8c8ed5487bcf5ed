#pragma once

#include "BrindleCore/Foundation/FolderChangeSource.h"

#include <QByteArray>

// Folder watches on Linux's inotify. The descriptor is never waited on: the changes queued since
// the last call are read when a listing asks, a bounded amount at a time, and what is left over
// counts as lost. Folders on network and FUSE file systems are not watched, as their other
// clients' changes are never reported there.
class InotifyFolderChangeSource final : public FolderChangeSource {
public:
    // The most read in one call.
    static constexpr qsizetype readLimit = 1 << 20;

    InotifyFolderChangeSource();
    ~InotifyFolderChangeSource() override;
    InotifyFolderChangeSource(const InotifyFolderChangeSource &) = delete;
    InotifyFolderChangeSource &operator=(const InotifyFolderChangeSource &) = delete;

    std::optional<int> watch(const QByteArray &folder) override;
    void take(std::vector<Change> &changes) override;

private:
    int descriptor_ = -1;
    QByteArray buffer_;
};

#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleSleepHelper/HelperError.h"
#include "BrindleSleepHelper/UniqueFd.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>

// Every path the helper touches as root goes through these. A path is named by a folder descriptor
// and a name in it (or AT_FDCWD and an absolute path); a symbolic link is never followed at the last
// component, and every check is made on the opened descriptor, so what was checked is what is used.
namespace FileSafety {
// The directory itself (not a link to one), when it has exactly this owner and permission bits.
// The group is not looked at. An invalid descriptor otherwise.
UniqueFd openSafeDirectory(int parentFd, const QByteArray &name, std::uint32_t owner, std::uint16_t mode);

// The whole content of a regular file owned by `owner`, with no group or other permission bits and at
// most `maximumSize` bytes, read with one bounded read; none otherwise. Opening never blocks, so a
// FIFO put in a file's place is refused rather than waited on. With `device`, a file opened on
// another device (a mount over it) is refused before it is read.
std::optional<QByteArray> secureRegularFile(int parentFd, const QByteArray &name, std::uint32_t owner,
                                            qint64 maximumSize, std::optional<dev_t> device = std::nullopt);

enum class ExistingFolder {
    takeOver,         // a folder of another owner is given to `owner`
    refuseOtherOwner, // a folder of another owner fails with unsafePath
};

// Makes sure a directory with this owner, group and exact mode is there, creating it when missing.
// Anything else at the path (a file, a link) fails with unsafePath. Gives the open directory.
Result<UniqueFd, HelperFailure> makeDirectory(int parentFd, const QByteArray &name, std::uint32_t owner,
                                              std::uint32_t group, std::uint16_t mode, ExistingFolder existing);

// Replaces `name` in the folder atomically: writes a temporary file beside it, syncs it, gives it its
// owner, group and mode on the descriptor, then renames it over. `writeContent` returns 0 or an errno.
// Owner or mode that cannot be set fail with unsafePath; other failures carry the system's wording.
std::optional<HelperFailure> replaceFile(int folderFd, const QByteArray &name, std::uint32_t owner, std::uint32_t group,
                                         std::uint16_t mode, const std::function<int(int fd)> &writeContent);
std::optional<HelperFailure> replaceFile(int folderFd, const QByteArray &name, const QByteArray &content,
                                         std::uint32_t owner, std::uint32_t group, std::uint16_t mode);

// Writes every byte, retrying short writes; 0 or the errno of the failure.
int writeAll(int fd, const char *data, qint64 size);
} // namespace FileSafety

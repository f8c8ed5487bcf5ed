#pragma once

#include <QtGlobal>
#include <limits>

namespace DescriptorCopy {
// Copies what `in` holds to its end into `out`, resuming interrupted reads and short writes.
// False on any error, or once more than `limit` bytes came: a file that grows while it is read
// never makes the copy larger than the caller allowed.
bool copyAll(int in, int out, qint64 limit = std::numeric_limits<qint64>::max());
} // namespace DescriptorCopy

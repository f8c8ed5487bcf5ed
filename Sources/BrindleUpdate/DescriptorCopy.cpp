/*
 * Reads a descriptor to its end in 64 KiB chunks, writing each chunk out fully before the next
 * read.
 */
#include "BrindleUpdate/DescriptorCopy.h"

#include <cerrno>
#include <unistd.h>

bool DescriptorCopy::copyAll(int in, int out, qint64 limit) {
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // A read of zero is end of file and success; any other failure ends the copy with false.
        if (got <= 0) return got == 0;
        total += got;
        if (total > limit) return false;
        for (ssize_t written = 0; written < got;) {
            const ssize_t w = ::write(out, buffer + written, static_cast<size_t>(got - written));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return false;
            written += w;
        }
    }
}

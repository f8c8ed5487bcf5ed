/*
 * Loops write(2) until the whole line reaches standard error, retrying when a signal interrupts it
 * and giving up quietly on any other failure or a zero-byte write.
 */
#include "BrindleSleepHelper/StandardError.h"

#include <cerrno>
#include <unistd.h>

void writeStandardError(const QByteArray &line) {
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t written =
            ::write(STDERR_FILENO, line.constData() + done, static_cast<size_t>(line.size() - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += written;
    }
}

/*
 * Reads logs through POSIX descriptors. open gives a PlainFile that owns its descriptor and closes
 * it when destroyed. size seeks to the end, and read loops on pread so that each read names its
 * own offset.
 */
#include "BrindleCore/SessionLog/PlainLogFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
class PlainFile final : public LogFileReader::File {
public:
    explicit PlainFile(int descriptor) : descriptor_(descriptor) {}
    ~PlainFile() override { ::close(descriptor_); }
    // Copying is deleted so that exactly one object closes the descriptor.
    PlainFile(const PlainFile &) = delete;
    PlainFile &operator=(const PlainFile &) = delete;

    std::optional<qint64> size() override {
        const off_t end = ::lseek(descriptor_, 0, SEEK_END);
        if (end < 0) return std::nullopt;
        return static_cast<qint64>(end);
    }

    // pread may return fewer bytes than asked for. The loop retries after EINTR and stops at end
    // of file, where pread returns 0. It then gives the partial count, so a short result means the
    // file ended.
    std::optional<qint64> read(qint64 offset, char *buffer, qint64 length) override {
        qint64 done = 0;
        while (done < length) {
            const ssize_t got = ::pread(descriptor_, buffer + done, static_cast<size_t>(length - done),
                                        static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                return std::nullopt;
            }
            if (got == 0) break;
            done += got;
        }
        return done;
    }

private:
    int descriptor_;
};
} // namespace

std::unique_ptr<LogFileReader::File> PlainLogFileReader::open(const QByteArray &nativePath) const {
    // Non-blocking so that a fifo put in a log's place cannot hang the reader; regular files ignore it.
    const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return nullptr;
    return std::make_unique<PlainFile>(descriptor);
}

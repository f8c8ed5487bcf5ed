/*
 * Gives the scanner session files through POSIX calls. open takes a path, refuses anything but a
 * regular file, and hands back an object that owns the descriptor along with the status read from
 * it at opening. The stamp and the modification date both come from that one status, while reads
 * use pread at explicit offsets. readExactly builds fixed-length reads on top of read by looping
 * over short reads, and system() hands every caller the same reader.
 */
#include "BrindleCore/DesktopThreads/DesktopSessionFileReader.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixSessionFile final : public DesktopSessionFile {
public:
    PosixSessionFile(int descriptor, const struct stat &status) : descriptor_(descriptor), status_(status) {}
    // Each object owns its descriptor and closes it here; copying is deleted so that no second
    // object closes it too.
    ~PosixSessionFile() override { ::close(descriptor_); }
    PosixSessionFile(const PosixSessionFile &) = delete;
    PosixSessionFile &operator=(const PosixSessionFile &) = delete;

    std::optional<FileStamp> stamp() const override {
        // A negative size cannot become an unsigned count, so no stamp is given.
        if (status_.st_size < 0) return std::nullopt;
        return FileStamp{{static_cast<quint64>(status_.st_dev), static_cast<quint64>(status_.st_ino)},
                         static_cast<quint64>(status_.st_size)};
    }

    Date modificationDate() const override {
        return Date::fromSecondsSince1970(static_cast<double>(status_.st_mtim.tv_sec) +
                                          static_cast<double>(status_.st_mtim.tv_nsec) / 1e9);
    }

    qint64 read(quint64 offset, char *into, qint64 maxCount) override {
        if (maxCount <= 0) return 0;
        for (;;) {
            // pread leaves the descriptor's file position alone, so reads at different offsets
            // never disturb one another.
            const ssize_t count = ::pread(descriptor_, into, static_cast<size_t>(maxCount), static_cast<off_t>(offset));
            if (count >= 0) return count;
            // A call interrupted by a signal is retried; any other failure is reported as -1.
            if (errno != EINTR) return -1;
        }
    }

private:
    int descriptor_;
    struct stat status_;
};

class PosixSessionFileReader final : public DesktopSessionFileReader {
public:
    std::unique_ptr<DesktopSessionFile> open(const QString &path) const override {
        // Non-blocking, so that a FIFO put in a session file's place cannot hang the scan.
        const QByteArray native = QFile::encodeName(path);
        const int descriptor = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (descriptor < 0) return nullptr;
        struct stat status {};
        // The status comes from the descriptor, not the path, so it describes the file actually
        // opened even if the path is replaced meanwhile.
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            return nullptr;
        }
        return std::make_unique<PosixSessionFile>(descriptor, status);
    }
};

} // namespace

std::shared_ptr<const DesktopSessionFileReader> DesktopSessionFileReader::system() {
    static const auto reader = std::make_shared<const PosixSessionFileReader>();
    return reader;
}

namespace DesktopSessionFiles {

std::optional<QByteArray> readExactly(DesktopSessionFile &file, quint64 offset, qint64 count) {
    if (count < 0) return std::nullopt;
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        const qint64 got = file.read(offset + static_cast<quint64>(done), bytes.data() + done, count - done);
        // A zero (early end) or -1 from read gives none. With count 10 and a first read of 6, the
        // loop asks for 4 more at offset + 6.
        if (got <= 0) return std::nullopt;
        done += got;
    }
    return bytes;
}

} // namespace DesktopSessionFiles

// The keep-awake daemon's own journal as it reads it at each round: through its checked file
// reader, then the strict decoder. A journal that decodes must encode back to itself.
#include "BrindleSleepHelper/FileSafety.h"
#include "BrindleSleepHelper/Journal.h"
#include "FuzzSupport.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString folder = Fuzz::freshScratchFolder();
    const QString path = folder + QStringLiteral("/active-lease");
    Fuzz::writeFile(path, QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    Fuzz::require(::chmod(QFile::encodeName(path).constData(), 0600) == 0, "cannot make the journal private");
    const UniqueFd folderFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Fuzz::require(folderFd.isValid(), "cannot open the scratch folder");

    const auto bytes =
        FileSafety::secureRegularFile(folderFd.get(), "active-lease", ::getuid(), Journal::maximumFileSize);
    if (!bytes) return 0;
    if (const auto journal = Journal::fromData(*bytes))
        Fuzz::require(Journal::fromData(journal->data()) == journal, "a journal that changes through its own encoding");
    return 0;
}

/*
 * Caches the asked input rights against a byte fingerprint built from stat results of the uinput
 * node, the device folder and each event node, and asks again only when a fresh fingerprint
 * differs.
 */
#include "BrindleApp/Onboarding/InputRightsReading.h"

#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Each path stat can read adds its eight fields as 64 raw bytes; one it cannot read adds a single
// '-', so a vanished node still changes the result.
void appendStatus(QByteArray &into, const char *path) {
    struct stat status {};
    if (::stat(path, &status) != 0) {
        into.append('-');
        return;
    }
    const qint64 fields[] = {static_cast<qint64>(status.st_ino),         static_cast<qint64>(status.st_mode),
                             static_cast<qint64>(status.st_uid),         static_cast<qint64>(status.st_gid),
                             static_cast<qint64>(status.st_mtim.tv_sec), static_cast<qint64>(status.st_mtim.tv_nsec),
                             static_cast<qint64>(status.st_ctim.tv_sec), static_cast<qint64>(status.st_ctim.tv_nsec)};
    into.append(reinterpret_cast<const char *>(fields), sizeof fields);
}

} // namespace

InputRightsReading::InputRightsReading(Ask ask, QString deviceFolder, QString uinputPath)
    : ask_(std::move(ask)), deviceFolder_(QFile::encodeName(deviceFolder)), uinputPath_(QFile::encodeName(uinputPath)) {
}

InputPermissionState InputRightsReading::permissions() {
    // Before the first ask askedAt_ is empty, so the first reading always asks.
    if (askedAt_ && *askedAt_ == status()) return rights_;
    return askNow();
}

InputPermissionState InputRightsReading::askNow() {
    // The status first: a change while the rights are asked shows at the next reading.
    askedAt_ = status();
    // An empty ask function leaves the default rights.
    rights_ = ask_ ? ask_() : InputPermissionState{};
    return rights_;
}

QByteArray InputRightsReading::status() const {
    QByteArray status;
    appendStatus(status, uinputPath_.constData());
    appendStatus(status, deviceFolder_.constData());
    std::vector<QByteArray> nodes;
    if (DIR *folder = ::opendir(deviceFolder_.constData())) {
        while (const dirent *entry = ::readdir(folder))
            if (qstrncmp(entry->d_name, "event", 5) == 0) nodes.emplace_back(entry->d_name);
        ::closedir(folder);
    }
    // readdir order is not fixed, so the names are sorted to keep an unchanged set comparing
    // equal.
    std::sort(nodes.begin(), nodes.end());
    for (const QByteArray &name : nodes) {
        status.append(name).append('\0');
        appendStatus(status, (deviceFolder_ + '/' + name).constData());
    }
    return status;
}

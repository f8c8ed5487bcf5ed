/*
 * A file-backed sleep override for tests: a read counts and returns the file's state, and a switch
 * counts, runs the hook, then writes "1" or "0" unless switches are set to be ignored.
 */
#include "FileSleepOverride.h"

#include <QFile>

Result<bool, HelperFailure> FileSleepOverride::isSleepDisabled() {
    ++reads;
    return Result<bool, HelperFailure>::success(state());
}

std::optional<HelperFailure> FileSleepOverride::switchSleepDisabled(bool disabled) {
    ++switches;
    if (duringSwitch) duringSwitch();
    if (!switchesAreIgnored) setState(disabled);
    return std::nullopt;
}

bool FileSleepOverride::state() const {
    QFile file(path_);
    // A missing or unreadable file reads as off, and so does any content other than exactly "1".
    return file.open(QIODevice::ReadOnly) && file.readAll() == "1";
}

void FileSleepOverride::setState(bool disabled) {
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(disabled ? "1" : "0");
}

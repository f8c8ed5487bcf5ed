#pragma once

#include <QString>

// Why the autostart entry could not be written or removed, with the path it concerns and, where
// the system gave one, its own words.
struct AutostartFailure {
    enum class Kind {
        relativeProgram, // the program is not named by an absolute path
        folderBlocked,   // something that is not a folder stands where the folder goes
        folderNotMade,
        notWritten,
        notRemoved,
    };
    Kind kind = Kind::notWritten;
    QString path;        // the program, the folder or the entry
    QString systemError; // e.g. "Permission denied"; may be empty

    bool operator==(const AutostartFailure &) const = default;
};

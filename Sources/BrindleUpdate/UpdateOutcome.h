#pragma once

#include <QString>
#include <optional>

// What the waiter leaves for the next launch: the version it tried and how it ended.
struct UpdateOutcome {
    QString version;
    int status = 0; // the waiter's exit status: 0 installed, 70, 71, 72

    bool succeeded() const { return status == 0; }
    bool operator==(const UpdateOutcome &) const = default;

    // Written atomically; false when it could not be.
    static bool write(const QString &path, const UpdateOutcome &outcome);
    // Reads and removes the file; none when there is none or it does not decode.
    static std::optional<UpdateOutcome> take(const QString &path);
};

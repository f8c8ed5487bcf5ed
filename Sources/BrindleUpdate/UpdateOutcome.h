#pragma once

#include <QString>
#include <optional>
#include <utility>

// What the next launch is told of an update that ended after the application had quit: the
// version tried and how it ended, as the waiter found it or, when root refused it before any
// waiter ran, as root answered.
struct UpdateOutcome {
    UpdateOutcome(QString version = {}, int status = 0) : version(std::move(version)), status(status) {}
    static UpdateOutcome refusedByRoot(QString version, int rootStatus, QString rootSaid) {
        UpdateOutcome outcome(std::move(version));
        outcome.rootStatus = rootStatus;
        outcome.rootSaid = std::move(rootSaid);
        return outcome;
    }

    QString version;
    int status = 0; // the waiter's exit status: 0 installed, 70, 71, 72, 73
    // Set instead when root refused the update: its exit status and its last line on standard
    // error. Nothing was changed then.
    std::optional<int> rootStatus;
    QString rootSaid;

    bool succeeded() const { return !rootStatus && status == 0; }
    bool operator==(const UpdateOutcome &) const = default;

    // Written atomically; false when it could not be.
    static bool write(const QString &path, const UpdateOutcome &outcome);
    // Reads and removes the file; none when there is none or it does not decode.
    static std::optional<UpdateOutcome> take(const QString &path);
};

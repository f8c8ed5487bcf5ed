#pragma once

#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"
#include "BrindleCore/SessionLog/LogFileReader.h"

#include <QString>

// Finds the newest Codex quota record that the Codex tool wrote into its session logs: the
// fall-back when the live reading fails. Reads are bounded whatever the folder holds: the 50 most
// recently modified logs, and of each at most its last 4 MiB, read in tails that double from 64 KiB.
// Keeps no state; blocking reads, so call it off the main thread.
class QuotaStore {
public:
    static constexpr int maximumFileCount = 50;
    static constexpr qint64 firstTailLength = 64 * 1024;
    static constexpr qint64 maximumTailLength = 4 * 1024 * 1024;

    // Plain file reads.
    QuotaStore();
    // `reader` must outlive the store.
    explicit QuotaStore(const LogFileReader &reader);

    // The Codex tool's session logs: ~/.codex/sessions.
    static QString codexSessionsFolder(const Environment &environment);

    // The record with the latest timestamp among the newest logs under `folder` (searched
    // recursively); none when there is none. Never fails: what cannot be read is passed over.
    std::optional<QuotaSnapshot> latestSnapshot(const QString &folder) const;

private:
    const LogFileReader *reader_;
};

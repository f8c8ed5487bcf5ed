#pragma once

#include <QString>
#include <optional>

// Why the file behind a store could not be written.
struct SettingsWriteFailure {
    QString filePath;
    QString reason; // as the system put it
    bool operator==(const SettingsWriteFailure &) const = default;
};

// What a store kept in a file says about its writes. Such a store can fail to write the file;
// until a write works again, the changes it holds are not what the next start reads. A store kept
// in memory has no such side and never fails.
class SettingsWriteStatus {
public:
    virtual ~SettingsWriteStatus() = default;

    virtual bool hasUnsavedChanges() const = 0;
    // Forgets the changes that could not be written: the store holds what is stored again.
    virtual void discardUnsavedChanges() = 0;
    // The latest failure not yet taken, once: asked after each change the user makes, it tells of
    // every change that did not reach the file, and of none that did, however many writes the
    // store tried meanwhile on its own.
    virtual std::optional<SettingsWriteFailure> takeWriteFailure() = 0;

protected:
    SettingsWriteStatus() = default;
    SettingsWriteStatus(const SettingsWriteStatus &) = default;
    SettingsWriteStatus &operator=(const SettingsWriteStatus &) = default;
};

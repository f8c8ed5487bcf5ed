#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"

#include <QHash>

class QSaveFile;

// Settings of one suite in a typed JSON file, read once when made and written whole, atomically,
// on every change. A file that cannot be read back is kept beside under a new name before the
// store starts without it, so a value is never lost silently. A change that could not be written
// stays in memory, and the next change writes it with its own, unless it is restored.
//
// File form: {"key": {"bool": true}, "other": {"date": 1767225600.5}, ...}; each member holds
// one tagged value: bool, integer, double, string, date (seconds since 1970), data (base64),
// stringArray.
class JsonFileSettingsStore : public SettingsStore {
public:
    explicit JsonFileSettingsStore(QString filePath);

    std::optional<SettingsValue> value(const QString &key) const override;
    bool setValue(const QString &key, const SettingsValue &value) override;
    bool removeValue(const QString &key) override;
    QStringList keys() const override;
    void restore(const QString &key, const std::optional<SettingsValue> &before) override;
    std::optional<SettingsWriteFailure> lastWriteFailure() const override { return lastFailure_; }

    QString filePath() const { return filePath_; }
    // Where an unreadable file was kept, if one was found when the store was made.
    QString keptUnreadableFilePath() const { return keptUnreadableFilePath_; }
    // False once a write has failed, until one works.
    bool lastWriteSucceeded() const { return !lastFailure_.has_value(); }
    // Whether memory holds changes the file does not.
    bool hasUnwrittenChanges() const { return values_ != written_; }
    // The keys whose stored values could not be read when the store was made; empty when the
    // whole file could not be read (see `keptUnreadableFilePath`).
    QStringList unreadableKeys() const { return unreadableKeys_; }

    static QByteArray encode(const QHash<QString, SettingsValue> &values);
    // Gives none for a document that is not a JSON object; `hadUnreadableEntries` is set when
    // some members had to be skipped.
    static std::optional<QHash<QString, SettingsValue>> decode(const QByteArray &bytes, bool *hadUnreadableEntries,
                                                               QStringList *unreadableKeys = nullptr);

protected:
    // The last step of a write: renames the finished temporary file over the old one.
    virtual bool commit(QSaveFile &file);

private:
    void load();
    bool write();
    void keepAside(const QString &reason);

    QString filePath_;
    QString keptUnreadableFilePath_;
    QHash<QString, SettingsValue> values_;
    // What the file holds: the values read or last written.
    QHash<QString, SettingsValue> written_;
    QStringList unreadableKeys_;
    // Since the last write that worked; a run of failures is logged once.
    std::optional<SettingsWriteFailure> lastFailure_;
};

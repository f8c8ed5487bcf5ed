#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/NodeScore/NodeScore.h"

#include <QList>
#include <QString>
#include <optional>

// The history file of node-score runs and the deletion backups beside it. Every write is atomic
// and makes its folder first; the file is read whole.
class NodeScoreHistoryFile {
public:
    // `folder` is the program's data folder; the file is "node-tests.json" in it.
    explicit NodeScoreHistoryFile(QString folder);

    QString path() const;
    QString backupFolder() const;

    // No file: an empty history. Any other failure, a record without exactly seven metrics
    // included, gives the reason, and the file is left as it is.
    Result<QList<NodeScore>, QString> load() const;
    // None on success, else the reason.
    std::optional<QString> save(const QList<NodeScore> &records) const;
    // Writes `records` to a new backup file named by a fresh UUID; none on success.
    std::optional<QString> writeBackup(const QList<NodeScore> &records) const;

    static std::optional<QString> writeAtomically(const QString &path, const QByteArray &bytes);

private:
    QString folder_;
};

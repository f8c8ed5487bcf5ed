/*
 * Reads and writes the history file in the data folder and the backup files beside it. load reads
 * the whole file and decodes it through NodeScoreJson, then rejects any record whose metric count
 * is not metricCount. save and writeBackup create their folder first and write through
 * writeAtomically. writeAtomically uses QSaveFile, so a failed write leaves any existing file
 * unchanged.
 */
#include "BrindleCore/NodeScore/NodeScoreHistoryFile.h"

#include "BrindleCore/NodeScore/NodeScoreJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

using namespace Qt::StringLiterals;

NodeScoreHistoryFile::NodeScoreHistoryFile(QString folder) : folder_(std::move(folder)) {}

QString NodeScoreHistoryFile::path() const { return folder_ + u"/node-tests.json"_s; }

QString NodeScoreHistoryFile::backupFolder() const { return folder_ + u"/deleted-node-tests"_s; }

Result<QList<NodeScore>, QString> NodeScoreHistoryFile::load() const {
    using R = Result<QList<NodeScore>, QString>;
    const QString file = path();
    // A dangling symlink is not treated as absent: it falls through to open(), which fails and
    // reports the reason instead of giving an empty history.
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) return R::success({});
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) return R::failure(input.errorString());
    const QByteArray bytes = input.readAll();
    // The device error is checked after readAll, so a read that hit an error is reported instead
    // of parsing what was read.
    if (input.error() != QFileDevice::NoError) return R::failure(input.errorString());
    auto records = NodeScoreJson::decodeList(bytes);
    // A decode failure is passed on with its own reason.
    if (!records) return records;
    for (const NodeScore &record : records.value())
        if (record.metrics.size() != NodeScore::metricCount) return R::failure(u"cannot parse response"_s);
    return records;
}

std::optional<QString> NodeScoreHistoryFile::save(const QList<NodeScore> &records) const {
    if (!QDir().mkpath(folder_)) return u"cannot create the folder %1"_s.arg(folder_);
    return writeAtomically(path(), NodeScoreJson::encodeList(records));
}

std::optional<QString> NodeScoreHistoryFile::writeBackup(const QList<NodeScore> &records) const {
    const QString folder = backupFolder();
    if (!QDir().mkpath(folder)) return u"cannot create the folder %1"_s.arg(folder);
    // Each backup gets a fresh UUID as its name, so every deletion writes its own file instead of
    // reusing an earlier name.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u".json"_s;
    return writeAtomically(folder + u'/' + name, NodeScoreJson::encodeList(records));
}

std::optional<QString> NodeScoreHistoryFile::writeAtomically(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A short write counts as failure. The reason is read before cancelWriting discards the
    // temporary file.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // commit() moves the finished file into place; until it succeeds, the old file stays as it
    // was.
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

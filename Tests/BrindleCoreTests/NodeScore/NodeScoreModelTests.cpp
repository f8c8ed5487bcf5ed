/*
 * Tests NodeScoreModel over a history file in a temporary home. It covers loading, leaving an
 * unreadable file untouched, selection and history order, starting and finishing a run, deleting a
 * node behind a backup, failed deletes and saves, and ranking. The fixture builds each model on
 * one folder with a fixed clock and a run factory that returns IdleRun objects. A test can
 * therefore inspect the run the model started and decide when it ends by calling finishRun.
 * writeHistory and readHistory put bytes into the file and compare its contents directly.
 */
#include "BrindleCore/NodeScore/NodeScoreJson.h"
#include "BrindleCore/NodeScore/NodeScoreModel.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every timestamp the model takes is the same, so a new record's date can be compared with
// clock.now().
class FixedClock final : public Clock {
public:
    Date now() const override { return Date::fromSecondsSince2001(800000000); }
};

// A run that does nothing until the test ends it.
class IdleRun final : public NodeScoreRun {
public:
    void cancel() override { cancelled = true; }
    bool cancelled = false;
};

// Builds a stored record with a fresh id and a date in seconds since 2001. The listed scores fill
// the first metrics in order; later metrics stay as makeNew left them.
NodeScore record(const QString &name, double date, std::initializer_list<std::optional<double>> scores = {},
                 int version = 1) {
    NodeScore score = NodeScore::makeNew(QUuid::createUuid(), name, Date::fromSecondsSince2001(date));
    int i = 0;
    for (const auto &s : scores)
        score.metrics[i++] = NodeMetric(s, u"x"_s);
    score.version = version;
    return score;
}

class NodeScoreModelTests : public ::testing::Test {
protected:
    TemporaryHome home;
    FixedClock clock;
    // Members are initialized in declaration order, so home exists before folder reads its
    // environment, and folder is set before file is built from it.
    QString folder = home.environment().appDataFolder();
    QString file = folder + u"/node-tests.json"_s;
    // Every run the factory created, in order, so a test can count starts and check cancellation.
    QList<IdleRun *> runs;

    void writeHistory(const QByteArray &bytes) {
        QDir().mkpath(folder);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray readHistory() const {
        QFile in(file);
        // A missing or unopenable file reads as empty bytes.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    std::unique_ptr<NodeScoreModel> makeModel() {
        // The factory is called once for each run the model starts.
        return std::make_unique<NodeScoreModel>(folder, clock, [this](NodeScoreModel &) {
            runs.append(new IdleRun);
            return runs.back();
        });
    }
    // Backups go in a subfolder beside the history file and are listed by name, so their order is
    // stable.
    QStringList backups() const { return QDir(folder + u"/deleted-node-tests"_s).entryList(QDir::Files, QDir::Name); }
};

} // namespace

// A missing file and an empty JSON array must both load as a writable, empty model with nothing
// selected and the prompt status.
TEST_F(NodeScoreModelTests, AnEmptyOrMissingHistoryIsWritable) {
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "[]" : "missing");
        // The first pass runs before any file exists. Only the second pass writes the empty array.
        if (exists) writeHistory("[]");
        auto model = makeModel();
        EXPECT_TRUE(model->writable());
        EXPECT_TRUE(model->records().isEmpty());
        EXPECT_EQ(model->status(), u"选择历史节点或输入新节点名称"_s);
        EXPECT_EQ(model->selected(), std::nullopt);
        EXPECT_EQ(model->name(), QString());
        EXPECT_EQ(model->result(), std::nullopt);
        EXPECT_TRUE(model->history().isEmpty());
    }
}

TEST_F(NodeScoreModelTests, AnUnreadableHistoryIsKeptAndNeverOverwritten) {
    QList<NodeScore> six{record(u"a"_s, 1)};
    // Dropping one of the seven metrics gives a record the model must refuse to load.
    six[0].metrics.removeLast();
    const std::vector<std::pair<const char *, QByteArray>> cases{
        {"empty file", QByteArray()},
        {"syntax error", "[{\"id\": "},
        {"not an array", "{}"},
        {"six metrics", NodeScoreJson::encodeList(six)},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeHistory(bytes);
        auto model = makeModel();
        EXPECT_FALSE(model->writable());
        EXPECT_TRUE(model->records().isEmpty());
        // The status must begin with the read-failure prefix and carry a reason after it, which
        // the size check below confirms.
        EXPECT_TRUE(model->status().startsWith(u"历史文件读取失败，原文件已保留："_s)) << model->status().toStdString();
        EXPECT_GT(model->status().size(), QString(u"历史文件读取失败，原文件已保留："_s).size());

        model->setName(u"新节点"_s);
        model->start();
        EXPECT_FALSE(model->running());
        EXPECT_TRUE(runs.isEmpty());
        model->save();
        model->deleteNode(u"a"_s);
        // Byte-for-byte equality shows that none of start, save or deleteNode rewrote the
        // original, and the next line shows that no backup was made.
        EXPECT_EQ(readHistory(), bytes);
        EXPECT_TRUE(backups().isEmpty());
    }
}

TEST_F(NodeScoreModelTests, TheNewestRunIsShownFirstInFileOrderAmongEqualDates) {
    const NodeScore older = record(u"old"_s, 10);
    const NodeScore first = record(u"first"_s, 20);
    const NodeScore second = record(u"second"_s, 20);
    writeHistory(NodeScoreJson::encodeList({older, first, second}));
    auto model = makeModel();
    // first and second share the newest date. The one earlier in the file is selected.
    EXPECT_EQ(model->selected(), first.id);
    EXPECT_EQ(model->name(), u"first"_s);
    EXPECT_EQ(model->result()->id, first.id);
}

TEST_F(NodeScoreModelTests, HistoryListsTheShownNodeNewestFirst) {
    const NodeScore a1 = record(u"a"_s, 1), b = record(u"b"_s, 5), a3 = record(u"a"_s, 3), a3bis = record(u"a"_s, 3);
    writeHistory(NodeScoreJson::encodeList({a1, b, a3, a3bis}));
    auto model = makeModel();
    model->choose(a1);
    QList<QUuid> ids;
    for (const NodeScore &r : model->history())
        ids.append(r.id);
    // After the oldest "a" is chosen, history lists only records named "a", newest date first.
    // Among equal dates it keeps file order, so a3 comes before a3bis.
    EXPECT_EQ(ids, (QList<QUuid>{a3.id, a3bis.id, a1.id}));
}

TEST_F(NodeScoreModelTests, StartTrimsTheNameForTheRecordOnly) {
    auto model = makeModel();
    // A name that is only blanks starts nothing.
    model->setName(u"  \n "_s);
    model->start();
    EXPECT_FALSE(model->running());
    EXPECT_EQ(model->current(), std::nullopt);

    model->setName(u"  东京 1 \n"_s);
    model->start();
    ASSERT_TRUE(model->running());
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(model->task(), runs[0]);
    // The edited name keeps its blanks, while the record below stores the trimmed name.
    EXPECT_EQ(model->name(), u"  东京 1 \n"_s);
    const NodeScore &current = *model->current();
    EXPECT_EQ(current.name, u"东京 1"_s);
    EXPECT_EQ(current.date, clock.now());
    EXPECT_EQ(current.metrics, QList<NodeMetric>(7, NodeMetric(std::nullopt, u"未测"_s)));
    EXPECT_EQ(current.source, u"本机实测"_s);
    EXPECT_EQ(current.version, 1);
    EXPECT_FALSE(current.cancelled);
    EXPECT_EQ(model->status(), u"识别出口…"_s);
    EXPECT_EQ(model->progress(), 0);

    // A second start and a choice while running change nothing.
    model->start();
    EXPECT_EQ(runs.size(), 1);
    model->choose(record(u"other"_s, 1));
    EXPECT_EQ(model->result()->id, current.id);

    // stop reaches the run's cancel. finishRun then ends the run, keeps the new record selected,
    // and writes a file that decodes to exactly records().
    model->stop();
    EXPECT_TRUE(runs[0]->cancelled);
    model->finishRun();
    EXPECT_FALSE(model->running());
    EXPECT_EQ(model->task(), nullptr);
    EXPECT_EQ(model->records().size(), 1);
    EXPECT_EQ(model->selected(), current.id);
    EXPECT_EQ(model->current()->id, current.id);
    const auto stored = NodeScoreJson::decodeList(readHistory());
    ASSERT_TRUE(stored.isSuccess());
    EXPECT_EQ(stored.value(), model->records());
}

TEST_F(NodeScoreModelTests, DeletingANodeBacksItUpFirst) {
    const NodeScore a1 = record(u"a"_s, 1), a2 = record(u"a"_s, 2), a3 = record(u"a"_s, 3);
    const NodeScore b = record(u"b"_s, 2.5), c = record(u"c"_s, 0.5);
    writeHistory(NodeScoreJson::encodeList({a1, b, a2, c, a3}));
    auto model = makeModel();
    ASSERT_EQ(model->name(), u"a"_s);

    model->deleteNode(u"c"_s);
    // Deleting c, which is not the shown node, leaves the selection on a3, the newest record.
    EXPECT_EQ(model->selected(), a3.id);
    EXPECT_EQ(model->name(), u"a"_s);

    model->deleteNode(u"a"_s);
    EXPECT_EQ(model->status(), u"已删除 a 的 3 条记录 · 恢复备份已保留"_s);
    EXPECT_EQ(model->records(), (QList<NodeScore>{b}));
    // Removing all three "a" records moves the selection to b, the only node left.
    EXPECT_EQ(model->selected(), b.id);
    EXPECT_EQ(model->name(), u"b"_s);
    EXPECT_EQ(NodeScoreJson::decodeList(readHistory()).value(), (QList<NodeScore>{b}));

    const QStringList files = backups();
    ASSERT_EQ(files.size(), 2);
    bool foundThree = false;
    for (const QString &name : files) {
        // Each backup name is an uppercase UUID without braces followed by a five-character
        // suffix.
        EXPECT_TRUE(QUuid::fromString(name.chopped(5)).toString(QUuid::WithoutBraces).toUpper() == name.chopped(5));
        QFile backup(folder + u"/deleted-node-tests/"_s + name);
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        const auto removed = NodeScoreJson::decodeList(backup.readAll()).value();
        if (removed.size() == 3) {
            foundThree = true;
            EXPECT_EQ(removed, (QList<NodeScore>{a1, a2, a3}));
        }
    }
    EXPECT_TRUE(foundThree);

    // Deleting the last node clears the selection and the name, and leaves an empty JSON array on
    // disk.
    model->deleteNode(u"b"_s);
    EXPECT_EQ(model->selected(), std::nullopt);
    EXPECT_EQ(model->name(), QString());
    EXPECT_EQ(readHistory(), "[]");
}

TEST_F(NodeScoreModelTests, AFailedDeletionKeepsEveryRecord) {
    const NodeScore a = record(u"a"_s, 1), b = record(u"b"_s, 2);
    const QByteArray original = NodeScoreJson::encodeList({a, b});
    writeHistory(original);

    // No backup can be written: the history is not touched.
    {
        // A plain file with the backup folder's name stops the backup folder from being created,
        // so the delete fails before touching the history.
        QFile blocker(folder + u"/deleted-node-tests"_s);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    auto model = makeModel();
    model->deleteNode(u"a"_s);
    EXPECT_TRUE(model->status().startsWith(u"删除失败，原记录保留："_s)) << model->status().toStdString();
    EXPECT_EQ(model->records().size(), 2);
    EXPECT_EQ(readHistory(), original);

    // The backup is written but the history cannot be replaced: the backup stays.
    QFile::remove(folder + u"/deleted-node-tests"_s);
    QFile::remove(file);
    QDir().mkpath(file); // a folder where the file should be
    model->deleteNode(u"a"_s);
    EXPECT_TRUE(model->status().startsWith(u"删除失败，原记录保留："_s));
    EXPECT_EQ(model->records().size(), 2);
    EXPECT_EQ(backups().size(), 1);

    // With the history path still a folder, save fails too and the records stay in memory.
    model->save();
    EXPECT_TRUE(model->status().startsWith(u"保存失败："_s));
    EXPECT_EQ(model->records().size(), 2);
}

// Ranking takes each node's newest record only, so the older "fast" record with scores of 10 never
// counts. The fixed lists pin the order for each sort index. They include a cancelled run, a
// version-0 record with only a historical total and a download figure, and two nodes tied at 6.
TEST_F(NodeScoreModelTests, RankingTakesEachNodesNewestRunBestFirst) {
    const std::optional<double> none;
    NodeScore stopped = record(u"stopped"_s, 5, {9.0, 9.0, none, 9.0, 9.0, 9.0, 9.0});
    stopped.cancelled = true;
    NodeScore legacy = record(u"legacy"_s, 5, {none, none, none, none, none, none, 3.0}, 0);
    legacy.historicalTotal = 9.9;
    legacy.downloadMB = 50;
    NodeScore fastOld = record(u"fast"_s, 1, {10.0, 10.0, none, 10.0, 10.0, 10.0, 10.0});
    NodeScore fastNew = record(u"fast"_s, 2, {6.0, none, none, none, none, none, 6.0});
    fastNew.downloadMB = 3;
    NodeScore alsoSix = record(u"also six"_s, 3, {6.0, none, none, none, none, none, none});
    writeHistory(NodeScoreJson::encodeList({stopped, legacy, fastOld, fastNew, alsoSix}));
    auto model = makeModel();

    // ranking is read again after each setSort, so each list reflects the sort just chosen.
    auto names = [&model] {
        QStringList list;
        for (const NodeScore &r : model->ranking())
            list.append(r.name);
        return list;
    };
    EXPECT_EQ(names(), (QStringList{u"also six"_s, u"fast"_s, u"legacy"_s, u"stopped"_s}));
    model->setSort(1);
    EXPECT_EQ(names(), (QStringList{u"stopped"_s, u"also six"_s, u"fast"_s, u"legacy"_s}));
    model->setSort(2);
    EXPECT_EQ(names(), (QStringList{u"legacy"_s, u"fast"_s, u"also six"_s, u"stopped"_s}));
    model->setSort(3);
    EXPECT_EQ(names(), (QStringList{u"stopped"_s, u"fast"_s, u"legacy"_s, u"also six"_s}));
}

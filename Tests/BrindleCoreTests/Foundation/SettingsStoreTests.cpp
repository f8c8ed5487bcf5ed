/*
 * Checks the settings stores. The in-memory store covers typed reads that treat other types as
 * absent. The JSON file store is checked for surviving a reload, writing only on change, keeping
 * the old file when a commit fails, and setting unreadable files aside. It is also checked for
 * holding refused changes in memory until they are restored or written, and for logging a failed
 * write once when its category is on.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Covers each stored type with values that need care: an integer a double cannot hold exactly,
// infinity (which JSON numbers cannot express), text with quotes and non-Latin characters, a
// fractional-second date, bytes including NUL and 0xff, and a list containing an empty string.
void fillEveryType(SettingsStore &store) {
    store.setValue("bool", true);
    store.setValue("integer", qint64(9007199254740993)); // beyond a double's exact range
    store.setValue("double", 0.1);
    store.setValue("infinite", std::numeric_limits<double>::infinity());
    store.setValue("string", QStringLiteral("设置 \"quoted\""));
    store.setValue("date", Date::fromSecondsSince1970(1797256524.125));
    store.setValue("data", QByteArray("\x00\xff{}", 4));
    store.setValue("strings", QStringList{"a", "", "b"});
}

void expectEveryType(const SettingsStore &store) {
    EXPECT_EQ(store.boolean("bool"), true);
    EXPECT_EQ(store.integer("integer"), qint64(9007199254740993));
    EXPECT_EQ(store.number("double"), 0.1);
    EXPECT_TRUE(std::isinf(*store.number("infinite")));
    EXPECT_EQ(store.string("string"), QStringLiteral("设置 \"quoted\""));
    EXPECT_EQ(store.date("date"), Date::fromSecondsSince1970(1797256524.125));
    EXPECT_EQ(store.data("data"), QByteArray("\x00\xff{}", 4));
    EXPECT_EQ(store.stringArray("strings"), (QStringList{"a", "", "b"}));
}

// Only the final commit fails, so every earlier step runs as usual and the previous file must
// survive.
class FailingCommitStore : public JsonFileSettingsStore {
public:
    using JsonFileSettingsStore::JsonFileSettingsStore;

protected:
    bool commit(QSaveFile &) override { return false; } // as if the process died before the rename
};

// Returns empty bytes when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(SettingsStoreTests, TypedReadsTreatOtherTypesAsAbsent) {
    InMemorySettingsStore store;
    store.setValue("flag", QStringLiteral("true"));
    store.setValue("count", qint64(3));
    // The string true is not a boolean, so both the optional read and the defaulting read give
    // false.
    EXPECT_FALSE(store.boolean("flag"));
    EXPECT_FALSE(store.boolValue("flag"));
    EXPECT_FALSE(store.integer("missing"));
    EXPECT_EQ(store.integerValue("missing"), 0);
    EXPECT_EQ(store.number("count"), 3.0); // integers widen to numbers
    EXPECT_FALSE(store.string("count"));
    store.removeValue("count");
    EXPECT_FALSE(store.contains("count"));
}

TEST(SettingsStoreTests, JsonFileKeepsEveryTypeThroughAReload) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config/brindle/suite.json");
    {
        JsonFileSettingsStore store(path);
        fillEveryType(store);
        // The scope ends the store before the reload, so the second instance reads only what
        // reached disk.
        EXPECT_TRUE(store.lastWriteSucceeded());
    }
    JsonFileSettingsStore reloaded(path);
    expectEveryType(reloaded);
    EXPECT_TRUE(reloaded.keptUnreadableFilePath().isEmpty());
    // The store creates the missing config/brindle folders and leaves no temporary or backup file
    // beside suite.json.
    EXPECT_EQ(QDir(dir.filePath("config/brindle")).entryList(QDir::Files), QStringList{"suite.json"});
}

TEST(SettingsStoreTests, AnInterruptedWriteLeavesThePreviousFileIntact) {
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.json");
    {
        JsonFileSettingsStore store(path);
        store.setValue("kept", qint64(1));
    }
    const QByteArray before = readAll(path);
    FailingCommitStore store(path);
    store.setValue("lost", qint64(2));
    EXPECT_FALSE(store.lastWriteSucceeded());
    EXPECT_EQ(store.integer("lost"), 2); // still held in memory for the next write
    // The file keeps the bytes it had before the failed commit, and no temporary file is left next
    // to it.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"suite.json"});
}

TEST(SettingsStoreTests, StoringAnUnchangedValueDoesNotRewriteTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.json");
    JsonFileSettingsStore store(path);
    store.setValue("kept", QStringLiteral("same"));
    QFile::remove(path); // a rewrite would bring it back
    store.setValue("kept", QStringLiteral("same"));
    // The file staying absent shows that the equal value caused no write; a different value then
    // does cause one.
    EXPECT_FALSE(QFile::exists(path));
    store.setValue("kept", QStringLiteral("other"));
    EXPECT_TRUE(QFile::exists(path));
}

TEST(SettingsStoreTests, AnUnreadableFileIsKeptAsideNotLost) {
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
    }
    JsonFileSettingsStore store(path);
    // The garbage file yields no keys, and its bytes are kept unchanged at keptUnreadableFilePath.
    EXPECT_TRUE(store.keys().isEmpty());
    ASSERT_FALSE(store.keptUnreadableFilePath().isEmpty());
    EXPECT_EQ(readAll(store.keptUnreadableFilePath()), QByteArray("{ not json"));
}

TEST(SettingsStoreTests, AFileWithSomeUnreadableEntriesIsCopiedAsideAndTheRestLoads) {
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.json");
    // Each entry is an object keyed by its type. bad holds the wrong JSON type for bool and odd is
    // not an object, so only good loads.
    const QByteArray original = R"({"good": {"bool": true}, "bad": {"bool": "yes"}, "odd": 3})";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    JsonFileSettingsStore store(path);
    EXPECT_EQ(store.keys(), QStringList{"good"});
    EXPECT_EQ(store.unreadableKeys(), (QStringList{"bad", "odd"})) << "what the user is told went back to default";
    ASSERT_FALSE(store.keptUnreadableFilePath().isEmpty());
    // The copy set aside holds the whole original text, not just the unreadable entries.
    EXPECT_EQ(readAll(store.keptUnreadableFilePath()), original);
}

TEST(SettingsStoreTests, AChangeTheFileRefusedIsHeldUntilRestoredAndItsReasonKept) {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("brindle"));
    const QString path = folder + QStringLiteral("/suite.json");
    JsonFileSettingsStore store(path);
    // setValue reports whether the change reached the file, and a success leaves no failure
    // recorded.
    ASSERT_TRUE(store.setValue(QStringLiteral("kept"), true));
    EXPECT_FALSE(store.lastWriteFailure().has_value());
    // A plain file where the folder was: no write can work, whoever runs the test.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Both changes fail, yet each is still held in memory for this run.
    EXPECT_FALSE(store.setValue(QStringLiteral("kept"), false));
    EXPECT_FALSE(store.setValue(QStringLiteral("added"), QStringLiteral("x")));
    const std::optional<SettingsWriteFailure> failure = store.lastWriteFailure();
    ASSERT_TRUE(failure.has_value());
    // The failure records the settings file's path, not the path of the blocking file.
    EXPECT_EQ(failure->filePath, path);
    EXPECT_FALSE(failure->reason.isEmpty());
    EXPECT_EQ(store.boolean(QStringLiteral("kept")), false) << "held for this run";
    EXPECT_TRUE(store.hasUnwrittenChanges());

    // Undone, one key at a time, without asking the file again.
    store.restore(QStringLiteral("kept"), true);
    EXPECT_EQ(store.boolean(QStringLiteral("kept")), true);
    EXPECT_EQ(store.string(QStringLiteral("added")), QStringLiteral("x")) << "the other change is still held";
    // restore with nullopt removes the key, and once every held change is undone, nothing is left
    // unwritten.
    store.restore(QStringLiteral("added"), std::nullopt);
    EXPECT_FALSE(store.contains(QStringLiteral("added")));
    EXPECT_FALSE(store.hasUnwrittenChanges());
    EXPECT_TRUE(store.setValue(QStringLiteral("kept"), true)) << "what the file holds needs no write";
    // Removing a key needs a write, so it fails while the folder is blocked and is then undone by
    // restore.
    EXPECT_FALSE(store.removeValue(QStringLiteral("kept")));
    store.restore(QStringLiteral("kept"), true);
    EXPECT_EQ(store.boolean(QStringLiteral("kept")), true);

    // A held change goes with the next write that works.
    EXPECT_FALSE(store.setValue(QStringLiteral("held"), qint64(4)));
    // Removing the blocker lets writes work again, and the next write carries the held key as
    // well.
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(store.setValue(QStringLiteral("kept"), false));
    EXPECT_FALSE(store.lastWriteFailure().has_value());
    EXPECT_FALSE(store.hasUnwrittenChanges());
    // A fresh store reading the file shows that both values reached it.
    const JsonFileSettingsStore reread(path);
    EXPECT_EQ(reread.boolean(QStringLiteral("kept")), false);
    EXPECT_EQ(reread.integer(QStringLiteral("held")), 4);
}

namespace {
// Set only while the logging test runs, so the handler ignores messages at all other times.
QStringList *caughtMessages = nullptr;
void catchMessage(QtMsgType, const QMessageLogContext &context, const QString &message) {
    // Only ours: Qt may have its own say about the blocked folder.
    const QString category = QString::fromUtf8(context.category);
    if (caughtMessages && category.startsWith(QStringLiteral("brindle.")))
        caughtMessages->append(category + u' ' + message);
}
} // namespace

TEST(SettingsStoreTests, AFailedWriteIsLoggedOnceWithItsReasonOnlyWhenTheLogIsOn) {
    QStringList caught;
    caughtMessages = &caught;
    const QtMessageHandler previous = qInstallMessageHandler(catchMessage);
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("brindle"));
    const QString path = folder + QStringLiteral("/suite.json");
    JsonFileSettingsStore store(path);
    // Replaces the folder with a plain file. The file is opened only after the folder is gone, and
    // && stops early if the removal fails.
    const auto block = [&folder] {
        QFile blocker(folder);
        return QDir(folder).removeRecursively() && blocker.open(QIODevice::WriteOnly);
    };

    ASSERT_TRUE(block());
    store.setValue(QStringLiteral("key"), true);
    EXPECT_TRUE(caught.isEmpty()) << "quiet by default: " << caught.join(u'\n').toStdString();

    ASSERT_TRUE(QFile::remove(folder));
    store.setValue(QStringLiteral("key"), false); // works, so the next failure is a new one
    // Turns on warnings for brindle.core, which the first failure showed are off by default.
    QLoggingCategory::setFilterRules(QStringLiteral("brindle.core.warning=true"));
    ASSERT_TRUE(block());
    store.setValue(QStringLiteral("key"), true);
    // A second failure in a row must not log again.
    store.setValue(QStringLiteral("other"), true);
    // The rules and handler are reset before any ASSERT, because a failed ASSERT returns early and
    // would leave the handler pointing at this test's local list.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    caughtMessages = nullptr;

    ASSERT_EQ(caught.size(), 1) << caught.join(u'\n').toStdString();
    EXPECT_TRUE(caught[0].startsWith(QStringLiteral("brindle.core "))) << caught[0].toStdString();
    EXPECT_TRUE(caught[0].contains(path)) << caught[0].toStdString();
    const std::optional<SettingsWriteFailure> failure = store.lastWriteFailure();
    ASSERT_TRUE(failure.has_value());
    // The logged line carries the same reason that the store records.
    EXPECT_TRUE(caught[0].contains(failure->reason)) << caught[0].toStdString();
}

#include "BrindleCore/Foundation/WatchedFolderWalk.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Watches as the test says: every folder gets a number unless it is refused, and changes are
// reported only when the test reports them.
class ScriptedChanges final : public FolderChangeSource {
public:
    std::optional<int> watch(const QByteArray &folder) override {
        watched.append(QFile::decodeName(folder));
        if (refused.contains(QFile::decodeName(folder))) return std::nullopt;
        const int id = static_cast<int>(numbers.size()) + 1;
        return numbers.try_emplace(QFile::decodeName(folder), id).first->second;
    }
    void take(std::vector<Change> &changes) override {
        changes.insert(changes.end(), pending.begin(), pending.end());
        pending.clear();
    }
    void changed(const QString &folder) { pending.push_back({numbers.at(folder)}); }
    void lost() { pending.push_back({std::nullopt}); }

    QStringList watched;
    QStringList refused;
    std::map<QString, int> numbers;
    std::vector<Change> pending;
};

void write(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class WatchedFolderWalkTests : public testing::Test {
protected:
    WatchedFolderWalkTests() {
        for (const char *name : {"a.jsonl", "one/b.jsonl", "one/two/c.jsonl"})
            write(root() + u'/' + QLatin1String(name));
    }
    QString root() const { return dir.path() + "/sessions"; }
    // Paths below the root, sorted, and the folders listed for them.
    QStringList walk() {
        source->watched.clear();
        std::vector<FolderWalk::File> found;
        walker.files(QFile::encodeName(root()), found);
        QStringList paths;
        for (const FolderWalk::File &file : found)
            paths << QFile::decodeName(file.path).mid(root().size() + 1);
        paths.sort();
        return paths;
    }
    QStringList listed() const {
        QStringList folders;
        for (const QString &folder : source->watched)
            folders << (folder == root() ? QStringLiteral(".") : folder.mid(root().size() + 1));
        return folders;
    }

    QTemporaryDir dir;
    ScriptedChanges *source = new ScriptedChanges;
    WatchedFolderWalk walker{FolderWalk::Options{},
                             std::make_shared<FolderTreeWatch>(std::unique_ptr<ScriptedChanges>(source))};
};

} // namespace

// What the watch reports decides what is listed again: a change nobody reported stays unseen,
// which shows the kept listing is what a clean folder gives.
TEST_F(WatchedFolderWalkTests, OnlyFoldersWithAReportedChangeAreListedAgain) {
    EXPECT_EQ(walk(), QStringList({"a.jsonl", "one/b.jsonl", "one/two/c.jsonl"}));
    EXPECT_EQ(listed(), QStringList({".", "one", "one/two"}));

    write(root() + "/one/new.jsonl");
    write(root() + "/one/two/unreported.jsonl");
    EXPECT_EQ(walk(), QStringList({"a.jsonl", "one/b.jsonl", "one/two/c.jsonl"}));
    EXPECT_TRUE(listed().isEmpty());

    source->changed(root() + "/one");
    EXPECT_EQ(walk(), QStringList({"a.jsonl", "one/b.jsonl", "one/new.jsonl", "one/two/c.jsonl"}));
    EXPECT_EQ(listed(), QStringList({"one"}));

    // Lost changes: any folder may have changed.
    source->lost();
    EXPECT_EQ(walk(),
              QStringList({"a.jsonl", "one/b.jsonl", "one/new.jsonl", "one/two/c.jsonl", "one/two/unreported.jsonl"}));
    EXPECT_EQ(listed(), QStringList({".", "one", "one/two"}));
    walk();
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(WatchedFolderWalkTests, AFolderThatCannotBeWatchedIsListedOnEveryWalk) {
    source->refused << root() + "/one";
    walk();
    write(root() + "/one/later.jsonl");
    EXPECT_EQ(walk(), QStringList({"a.jsonl", "one/b.jsonl", "one/later.jsonl", "one/two/c.jsonl"}));
    EXPECT_EQ(listed(), QStringList({"one"}));
}

TEST_F(WatchedFolderWalkTests, ARemovedFolderIsForgottenAndARecreatedOneListedAfresh) {
    walk();
    ASSERT_TRUE(QDir(root() + "/one").removeRecursively());
    source->changed(root());
    EXPECT_EQ(walk(), QStringList({"a.jsonl"}));
    EXPECT_EQ(listed(), QStringList({"."}));

    // Same path, new folder: nothing of the old one's kept listing comes back.
    write(root() + "/one/fresh.jsonl");
    source->changed(root());
    EXPECT_EQ(walk(), QStringList({"a.jsonl", "one/fresh.jsonl"}));
    EXPECT_EQ(listed(), QStringList({".", "one"}));
}

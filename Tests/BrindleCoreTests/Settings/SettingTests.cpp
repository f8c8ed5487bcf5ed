#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/Settings/SettingCodecs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A settings file whose folder can be made unwritable, for root too: a plain file takes its place.
class SettingFile {
    QTemporaryDir home_;
    QString folder_;

public:
    SettingFile() : folder_(home_.filePath(QStringLiteral("brindle"))) {
        store = std::make_unique<JsonFileSettingsStore>(path());
        store->setRefusalListener([this](const SettingsWriteFailure &failure) { told << failure; });
    }
    QString path() const { return folder_ + QStringLiteral("/suite.json"); }
    void block() const {
        QDir(folder_).removeRecursively();
        QFile blocker(folder_);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    void unblock() const { QFile::remove(folder_); }
    JsonFileSettingsStore reread() const { return JsonFileSettingsStore(path()); }

    std::unique_ptr<JsonFileSettingsStore> store;
    QList<SettingsWriteFailure> told;
};

std::unique_ptr<Setting<bool>> switchIn(SettingsStore &store, const QString &key) {
    return SettingCodecs::storedSwitch(store, key);
}

} // namespace

TEST(SettingTests, AChangeTheFileRefusedIsUndoneAnnouncedToItsFollowersAndToldOnce) {
    SettingFile file;
    const auto choice = switchIn(*file.store, QStringLiteral("choice"));
    QList<bool> seen;
    QObject::connect(choice.get(), &SettingNotifier::changed, [&] { seen << choice->value(); });
    ASSERT_TRUE(choice->set(true));
    EXPECT_EQ(seen, QList<bool>{true});
    seen.clear();

    file.block();
    EXPECT_FALSE(choice->set(false));
    EXPECT_TRUE(choice->value()) << "what the file, and so the next start, holds";
    EXPECT_EQ(seen, QList<bool>{true}) << "announced once, with the value that stays";
    ASSERT_EQ(file.told.size(), 1);
    EXPECT_EQ(file.told[0].filePath, file.path());

    // The program's own value is kept for this run, without a word, and written with the next change.
    const auto memory = switchIn(*file.store, QStringLiteral("memory"));
    memory->keep(true);
    EXPECT_TRUE(memory->value());
    EXPECT_EQ(file.told.size(), 1);
    file.unblock();
    EXPECT_TRUE(choice->set(false));
    EXPECT_EQ(file.told.size(), 1);
    const JsonFileSettingsStore reread = file.reread();
    EXPECT_FALSE(reread.boolValue(QStringLiteral("choice")));
    EXPECT_TRUE(reread.boolValue(QStringLiteral("memory")));
}

// Two followers that copy each setting onto the other: each answers a refusal with another write
// the file refuses. The first refusal is told; the writes it sets off end there.
TEST(SettingTests, FollowersWritingBackOnARefusalCannotKeepEachOtherGoing) {
    SettingFile file;
    const auto left = switchIn(*file.store, QStringLiteral("left"));
    const auto right = switchIn(*file.store, QStringLiteral("right"));
    ASSERT_TRUE(right->set(true));
    int announced = 0;
    QObject::connect(left.get(), &SettingNotifier::changed, [&] {
        ++announced;
        right->set(left->value());
    });
    QObject::connect(right.get(), &SettingNotifier::changed, [&] {
        ++announced;
        left->set(right->value());
    });

    file.block();
    EXPECT_FALSE(left->set(true));
    EXPECT_FALSE(left->value());
    EXPECT_TRUE(right->value());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(file.told.size(), 1);
}

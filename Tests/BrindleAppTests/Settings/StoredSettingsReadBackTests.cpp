// A settings file written by an earlier build, before the settings pages were bound to typed
// settings, read through those typed settings: every value comes back as it was written, and
// writing each back leaves the file byte for byte as it was.

#include "BrindleApp/InputTools/InputToolSettings.h"
#include "BrindleApp/KeepAwake/KeepAwakeController.h"
#include "BrindleApp/Quota/ClaudeQuotaResetStateStore.h"
#include "BrindleApp/Quota/CodexQuotaResetStateStore.h"
#include "BrindleApp/Quota/QuotaRefreshFeature.h"
#include "BrindleApp/RowActions/RowActions.h"
#include "BrindleApp/Updates/GitHubUpdateController.h"
#include "BrindleApp/Updates/UpdateFeature.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleCore/Onboarding/OnboardingWindowController.h"
#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleCore/Settings/SettingsPage.h"
#include "BrindleCore/Tasks/TaskStatusStore.h"
#include "BrindleUI/Display/DisplaySettings.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "ManualScheduler.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The path is joined at compile time from the test data folder macro. Each test reads this file
// only through the copy that SetUp makes, so the checked-in fixture is never written.
const QString fixture = QStringLiteral(BRINDLE_TEST_DATA_DIR "/Settings/settings-written-before-typed-settings.json");

// Returns the whole file, or an empty array when it cannot be opened. A missing file then compares
// unequal to the non-empty original instead of failing in some other way.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that does not parse as a JSON object gives an empty object. Lookups on it then return
// undefined values rather than stopping the test.
QJsonObject entries(const QString &path) { return QJsonDocument::fromJson(contents(path)).object(); }

// session1 appears in both lists of taskState below, and session2 only in the first, so the
// fixture must keep the two lists apart.
const QString session1 = QStringLiteral("019a5c1e-0000-7000-8000-000000000001");
const QString session2 = QStringLiteral("019a5c1e-0000-7000-8000-000000000002");
// These expected sets serve both tests: the first reads them from the fixture, and the second
// writes them into a fresh file and compares that file with the fixture. The fixture and the
// owners' encoding must therefore agree.
const QSet<QString> hiddenThreads{QStringLiteral("019a5c1e-0000-7000-8000-00000000000a"),
                                  QStringLiteral("019a5c1e-0000-7000-8000-00000000000b")};
const QSet<QString> collapsedGroups{QStringLiteral("019a5c1e-0000-7000-8000-00000000000c")};
const QSet<QString> expandedGroups{QStringLiteral("019a5c1e-0000-7000-8000-00000000000d"),
                                   QStringLiteral("019a5c1e-0000-7000-8000-00000000000e")};
const QSet<QString> hiddenClaudeSessions{QStringLiteral("local_a"), QStringLiteral("local_b")};
// The expected notification state is a date with a fractional second and two session lists. The
// exact equality check later shows that the half second survives reading.
const TaskNotificationState taskState{Date::fromSecondsSince2001(787000000.5), {session1, session2}, {session1}};

// Both helpers build the switch from the RowActions char constant in the same way, so the two
// tests bind exactly the same key.
std::unique_ptr<Setting<bool>> skipClearTasks(SettingsStore &store) {
    return SettingCodecs::storedSwitch(store, QLatin1String(RowActions::skipClearCompletedTasksKey));
}

std::unique_ptr<Setting<bool>> skipClearClaudeSessions(SettingsStore &store) {
    return SettingCodecs::storedSwitch(store, QLatin1String(RowActions::skipClearClaudeSessionsKey));
}

class StoredSettingsReadBack : public ::testing::Test {
protected:
    // The fixture is copied into the temporary folder so that writes land only in the copy, and
    // the copy is made owner-writable so the store's writes can succeed. The original bytes are
    // taken before the store opens the file. The last two asserts require that the file was read
    // whole, with nothing kept aside and no key unreadable; otherwise values would come from
    // defaults and the checks would prove nothing.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("local.tessmark.brindle.json"));
        ASSERT_TRUE(QFile::copy(fixture, path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        original = contents(path);
        ASSERT_FALSE(original.isEmpty());
        store = std::make_unique<JsonFileSettingsStore>(path);
        ASSERT_TRUE(store->keptUnreadableFilePath().isEmpty());
        ASSERT_TRUE(store->unreadableKeys().isEmpty());
    }

    // QTemporaryDir removes the folder and the copied file when the fixture is destroyed.
    QTemporaryDir folder;
    QString path;
    QByteArray original;
    std::unique_ptr<JsonFileSettingsStore> store;
};

TEST_F(StoredSettingsReadBack, EveryValueReadsBackAsWrittenAndWritingItBackChangesNothing) {
    DisplaySettings display(*store);
    InputToolSettings tools(*store);
    // Every owner is bound to the one store before any value is read. Some owners are built
    // directly and others come from factory functions, which return unique pointers that are
    // dereferenced below.
    const auto page = SettingsPages::selectedPageSetting(*store);
    const auto keepAwake = SettingCodecs::storedSwitch(*store, KeepAwakeController::enabledKey);
    const auto guideDone = SettingCodecs::storedSwitch(*store, OnboardingWindowController::completedKey);
    TaskStatusStore tasks(*store);
    const auto skipTasks = skipClearTasks(*store);
    const auto skipSessions = skipClearClaudeSessions(*store);
    ManualScheduler clock;
    const StatusPanelModel model(*store, clock);
    CodexQuotaResetStateStore codexReset(*store);
    ClaudeQuotaResetStateStore claudeReset(*store);
    GitHubUpdateController updates(*store, clock, ReleaseSettings::standard());
    const auto autoRefreshNotice = SettingCodecs::storedSwitch(*store, QuotaRefreshFeature::autoRefreshNoticeKey);
    // This setting is built by hand with nullopt as its default, using the two codecs shown rather
    // than an owner.
    Setting<std::optional<QString>> promptedVersion(*store, UpdateFeature::lastPromptedVersionKey, std::nullopt,
                                                    SettingCodecs::nonEmptyText(),
                                                    SettingCodecs::optionalAsItself<QString>());

    // Each expected value is the one held in the fixture. A codec that could not read the earlier
    // form would yield its default, which for most of these differs from the value expected here.
    EXPECT_EQ(page->value(), SettingsPage::appearance);
    EXPECT_EQ(display.panelDisplayMode.value(), PanelDisplayMode::menuBar);
    EXPECT_EQ(display.batteryStyle.value(), BatteryStyle::segmented);
    EXPECT_EQ(display.identityMode.value(), StatusIdentityMode::logo);
    EXPECT_FALSE(display.showsResetCountdown.value());
    EXPECT_FALSE(display.showsResetForecast.value());
    EXPECT_EQ(display.islandDisplayID.value(), QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"));
    EXPECT_EQ(display.quotaProvider.value(), QuotaProvider::claude);
    EXPECT_TRUE(display.islandDual.value());
    EXPECT_EQ(display.islandDualLeft.value(), QuotaProvider::claude);
    EXPECT_TRUE(keepAwake->value());
    EXPECT_TRUE(guideDone->value());
    EXPECT_TRUE(tools.scrollReversal.value());
    EXPECT_FALSE(tools.keyMapping.value());
    EXPECT_TRUE(MouseGesturePreferences::load(*store).isEnabled);
    EXPECT_EQ(tasks.notificationState.value(), taskState);
    EXPECT_EQ(tasks.hiddenDesktopThreadIDs.value(), hiddenThreads);
    EXPECT_EQ(tasks.collapsedDesktopThreadGroupIDs.value(), collapsedGroups);
    EXPECT_EQ(tasks.expandedDesktopThreadGroupIDs.value(), expandedGroups);
    // The model reads the same expanded-groups key as the task store, so both views must agree
    // with the file.
    EXPECT_EQ(model.expandedDesktopThreadGroupIDs(), expandedGroups);
    EXPECT_EQ(model.hiddenClaudeSessionIDs(), hiddenClaudeSessions);
    EXPECT_TRUE(skipTasks->value());
    EXPECT_TRUE(skipSessions->value());
    EXPECT_EQ(display.islandDisplayName.value(), QStringLiteral("DELL U2720Q"));
    // The load result is optional; ASSERT_TRUE stops the test before the dereferences below could
    // touch an empty optional.
    const std::optional<QuotaResetNotificationState> codexState = codexReset.load();
    ASSERT_TRUE(codexState);
    EXPECT_TRUE(codexState->isArmed);
    EXPECT_EQ(codexState->lastObservedCycleStart, Date::fromSecondsSince2001(787000000.5));
    EXPECT_EQ(codexState->lastObservedWindowLength, 18000.5);
    const std::optional<QuotaResetNotificationState> claudeState = claudeReset.load();
    ASSERT_TRUE(claudeState);
    EXPECT_FALSE(claudeState->isArmed);
    // The Claude state has no cycle start, so the empty optional must come back empty and later be
    // saved back without adding a key.
    EXPECT_FALSE(claudeState->lastObservedCycleStart);
    EXPECT_EQ(updates.lastSuccess().value(), Date{1765000000.5});
    EXPECT_EQ(updates.lastFailure().value(), Date{1765003600.25});
    EXPECT_TRUE(autoRefreshNotice->value());
    EXPECT_EQ(promptedVersion.value(), QStringLiteral("1.4.0"));

    // The lists are the editors' documents, read as the editors read them.
    EXPECT_EQ(MouseGestureRuleDefaults::load(*store).size(), MouseGestureRuleDefaults::rules().size() - 1);
    // The id maker returns a random uuid, which could not equal the fixed id. Matching it shows
    // that the stored id is the one used.
    const QList<KeyMappingRule> keys = KeyMappingRuleStore::load(*store, [] { return QUuid::createUuid(); });
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first().id, QUuid(QStringLiteral("00000000-0000-4000-8000-000000000001")));
    const MouseGesturePreferences gestures = MouseGesturePreferences::load(*store);
    EXPECT_TRUE(std::any_of(gestures.excludedApplications.begin(), gestures.excludedApplications.end(),
                            [](const auto &entry) { return entry.bundleIdentifier == u"org.gimp.GIMP"; }));

    // Each written back as read: nothing is said to change and the file stays as it was.
    QSignalSpy changed(&display.batteryStyle, &SettingNotifier::changed);
    // This generic lambda stores each setting's own current value, which works for any type that
    // has value() and set().
    const auto writeBack = [](auto &setting) { setting.set(setting.value()); };
    writeBack(*page);
    writeBack(display.panelDisplayMode);
    writeBack(display.batteryStyle);
    writeBack(display.identityMode);
    writeBack(display.showsResetCountdown);
    writeBack(display.showsResetForecast);
    writeBack(display.islandDisplayID);
    writeBack(display.quotaProvider);
    writeBack(display.islandDual);
    writeBack(display.islandDualLeft);
    writeBack(*keepAwake);
    writeBack(*guideDone);
    writeBack(tools.scrollReversal);
    writeBack(tools.keyMapping);
    writeBack(tasks.notificationState);
    writeBack(tasks.hiddenDesktopThreadIDs);
    writeBack(tasks.collapsedDesktopThreadGroupIDs);
    writeBack(tasks.expandedDesktopThreadGroupIDs);
    writeBack(*skipTasks);
    writeBack(*skipSessions);
    writeBack(display.islandDisplayName);
    // The quota reset states are not settings, so they are written back through their stores'
    // save.
    codexReset.save(*codexState);
    claudeReset.save(*claudeState);
    writeBack(updates.lastSuccess());
    writeBack(updates.lastFailure());
    writeBack(*autoRefreshNotice);
    writeBack(promptedVersion);
    // The rule lists and exclusions are fetched as settings only here and written back like the
    // rest.
    auto gesturesSwitch = MouseGesturePreferences::enabledSetting(*store);
    auto exclusions = MouseGesturePreferences::exclusionsSetting(*store);
    auto gestureRules = MouseGestureRuleDefaults::rulesSetting(*store);
    auto keyRules = KeyMappingRuleStore::rulesDocument(*store);
    writeBack(gesturesSwitch);
    writeBack(exclusions);
    writeBack(gestureRules);
    writeBack(keyRules);
    // And as their owners store them after an edit.
    MouseGesturePreferences::load(*store).save(*store);
    MouseGestureRuleDefaults::save(MouseGestureRuleDefaults::load(*store), *store);
    KeyMappingRuleStore::save(keys, *store);
    // A count of zero means no write-back was reported as a change. The byte comparison shows that
    // values, key order and formatting all came out as they were.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(store->lastWriteSucceeded());
    EXPECT_EQ(contents(path), original);

    // A write that is one is stored in the file's form and said once.
    display.batteryStyle.set(BatteryStyle::digits);
    EXPECT_EQ(changed.count(), 1);
    // A second store opened on the same path reads from disk, so the check sees what was
    // persisted: the enum is stored as its text name.
    EXPECT_EQ(JsonFileSettingsStore(path).string(DisplaySettings::batteryStyleKey), QStringLiteral("digits"));
}

// The owners write into an empty file each of their values as the earlier build wrote it.
TEST_F(StoredSettingsReadBack, OwnersWriteTheirKeysInTheEarlierForm) {
    // fresh.json does not exist yet, so this store starts with no keys.
    const QString freshPath = folder.filePath(QStringLiteral("fresh.json"));
    JsonFileSettingsStore fresh(freshPath);
    TaskStatusStore tasks(fresh);
    tasks.notificationState.set(taskState);
    tasks.hiddenDesktopThreadIDs.set(hiddenThreads);
    tasks.collapsedDesktopThreadGroupIDs.set(collapsedGroups);
    tasks.expandedDesktopThreadGroupIDs.set(expandedGroups);
    skipClearTasks(fresh)->set(true);
    skipClearClaudeSessions(fresh)->set(true);
    ManualScheduler clock;
    // The hidden Claude sessions key is only reached through the model. Two completed sessions
    // with the expected ids are fed in and then hidden, which writes that key.
    StatusPanelModel model(fresh, clock);
    QList<ClaudeCodeSession> sessions;
    for (const QString &id : hiddenClaudeSessions) {
        ClaudeCodeSession session;
        session.id = id;
        session.status = ClaudeCodeSession::Status::completed;
        sessions << session;
    }
    model.updateClaudeSessions(sessions);
    model.hideCompletedClaudeSessions();
    ASSERT_TRUE(fresh.lastWriteSucceeded());

    // The comparison goes key by key against the fixture rather than byte by byte, because the
    // fresh file holds only these keys.
    const QJsonObject written = entries(freshPath);
    const QJsonObject before = entries(path);
    for (const QString &key :
         {TaskStatusStore::notificationStateKey, TaskStatusStore::hiddenDesktopThreadIDsKey,
          TaskStatusStore::collapsedDesktopThreadGroupIDsKey, TaskStatusStore::expandedDesktopThreadGroupIDsKey,
          StatusPanelModel::hiddenClaudeSessionIDsKey, QString::fromLatin1(RowActions::skipClearCompletedTasksKey),
          QString::fromLatin1(RowActions::skipClearClaudeSessionsKey)}) {
        // SCOPED_TRACE adds the current key to any failure message raised inside the loop.
        SCOPED_TRACE(key.toStdString());
        // A key missing from both files would give two equal undefined values, so presence in the
        // fixture is asserted first.
        ASSERT_TRUE(before.contains(key));
        EXPECT_EQ(written.value(key), before.value(key));
    }
}

TEST(StoredSettings, ValuesOfAnotherFormReadAsTheOwnersReadThem) {
    InMemorySettingsStore store;
    // An in-memory store lets values of any type be placed under a key directly, as older builds
    // could have left them.
    DisplaySettings display(store);
    // Older builds kept switches as numbers or texts, and a screen id in lower case.
    store.setValue(DisplaySettings::showsResetCountdownInStatusBarKey, QStringLiteral("YES"));
    store.setValue(DisplaySettings::showsResetForecastKey, qint64(0));
    store.setValue(DisplaySettings::islandDisplayIDKey, QStringLiteral("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"));
    // An unknown style text reads as native, and a boolean under the mode key reads as menuBar, so
    // neither mismatch stops the read.
    store.setValue(DisplaySettings::batteryStyleKey, QStringLiteral("no such style"));
    store.setValue(DisplaySettings::panelDisplayModeKey, true);
    EXPECT_TRUE(display.showsResetCountdown.value());
    EXPECT_FALSE(display.showsResetForecast.value());
    EXPECT_EQ(display.islandDisplayID.value(), QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"));
    EXPECT_EQ(display.batteryStyle.value(), BatteryStyle::native);
    EXPECT_EQ(display.panelDisplayMode.value(), PanelDisplayMode::menuBar);

    // None is kept by leaving the key out; a text that is no screen id is none too.
    display.islandDisplayID.set(std::nullopt);
    EXPECT_FALSE(store.contains(DisplaySettings::islandDisplayIDKey));
    display.islandDisplayID.set(QStringLiteral("not an id"));
    EXPECT_FALSE(store.contains(DisplaySettings::islandDisplayIDKey));
}

} // namespace

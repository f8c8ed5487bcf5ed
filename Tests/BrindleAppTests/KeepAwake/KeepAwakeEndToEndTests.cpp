#include "BrindleSleepHelper/SleepLeaseService.h"
#include "FileSleepOverride.h"
#include "KeepAwakeScene.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

// The app's controller and the helper's own lease service take turns over one base folder.
TEST(KeepAwakeEndToEndTests, TheHelperTakesTheOverrideForTheLeaseAndReleasesIt) {
    KeepAwakeScene scene;
    // Leases of root are refused: run as root, the test writes for "nobody", handing the files to that
    // user as the app, running as that user, would own them.
    const bool isRoot = ::getuid() == 0;
    const std::uint32_t user = isRoot ? 65534 : ::getuid();
    scene.identity = {user, static_cast<std::int32_t>(::getpid())};
    scene.controller =
        std::make_unique<KeepAwakeController>(scene.locations, scene.settings, scene.scheduler, scene.runner,
                                              scene.privileged, AppLanguage::english, scene.identity);
    QObject::connect(scene.controller.get(), &KeepAwakeController::changed,
                     [&] { scene.states.push_back(scene.controller->state()); });
    scene.makeInstallation();
    const QByteArray userFolder = QFile::encodeName(scene.controller->userFolder());
    const QByteArray leasePath = QFile::encodeName(scene.controller->leasePath());
    if (isRoot) {
        ASSERT_EQ(::chown(userFolder.constData(), user, 0), 0);
    }
    FileSleepOverride sleepOverride(scene.dir.path() + "/override");
    QByteArray errors;
    SleepLeaseService service(
        scene.locations.baseFolder, sleepOverride, scene.scheduler,
        RootOwner{static_cast<std::uint32_t>(::getuid()), static_cast<std::uint32_t>(::getgid())},
        [](const TaskSleepLease &lease) { return lease.ownerPID == ::getpid(); },
        [&](const QByteArray &line) { errors += line; });
    auto helperRound = [&] {
        if (isRoot) (void)::lchown(leasePath.constData(), user, 0);
        service.evaluate();
    };

    auto request = [&](bool enabled) {
        std::optional<std::optional<KeepAwakeFailure>> result;
        scene.controller->setEnabled(enabled, [&](std::optional<KeepAwakeFailure> failure) { result = failure; });
        EXPECT_TRUE(scene.drive([&] { return result.has_value(); }, helperRound));
        return result.value_or(KeepAwakeFailure{});
    };

    ASSERT_EQ(request(true), std::nullopt) << errors.constData();
    EXPECT_EQ(scene.controller->state(), ManualSleepState::on);
    EXPECT_TRUE(sleepOverride.state());

    // A renewal is confirmed by the helper as well.
    const std::size_t changes = scene.states.size();
    scene.scheduler.advance(KeepAwakeController::renewalInterval);
    ASSERT_TRUE(scene.drive([&] { return scene.states.size() > changes; }, helperRound));
    EXPECT_EQ(scene.controller->state(), ManualSleepState::on);
    EXPECT_TRUE(sleepOverride.state());

    EXPECT_EQ(request(false), std::nullopt);
    EXPECT_EQ(scene.controller->state(), ManualSleepState::off);
    EXPECT_FALSE(sleepOverride.state());
    EXPECT_FALSE(QFileInfo::exists(scene.controller->leasePath()));

    // Quitting deletes the lease without waiting; the helper's next round gives the override back.
    EXPECT_EQ(request(true), std::nullopt);
    EXPECT_TRUE(sleepOverride.state());
    scene.controller->stop();
    service.evaluate();
    EXPECT_FALSE(sleepOverride.state());
    EXPECT_TRUE(errors.isEmpty()) << errors.constData();
}

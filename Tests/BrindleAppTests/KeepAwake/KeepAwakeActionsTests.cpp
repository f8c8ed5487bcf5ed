/*
 * Tests KeepAwakeActions, the layer that asks for confirmation, toggles a KeepAwakeController and
 * reports failures through hooks. Each hook is replaced by a recorder, so a test counts questions,
 * alerts and task refreshes without any dialog appearing. The ask hook answers at once with a
 * fixed answer. A NoDisplay stub makes every display-sleep attempt fail at once, and the
 * confirmation box is checked for its text in each language and compared as an offscreen render.
 */
#include "BrindleApp/KeepAwake/KeepAwakeActions.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "BrindleUI/Views/Alerts.h"
#include "KeepAwakeScene.h"
#include "ReferenceImage.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {
// Both interfaces report failure synchronously, so a display-sleep start fails before the call
// returns.
struct NoDisplay final : IdleInhibitor, DisplayPower {
    void acquire(std::function<void(bool)> done) override { done(false); }
    void release() override {}
    bool isHeld() const override { return false; }
    void turnOff(std::function<void(bool)> done) override { done(false); }
};

struct ActionsScene {
    // The ask hook calls `answered` before returning, so cancelling or accepting happens inside
    // toggleTaskSleep itself.
    explicit ActionsScene(bool answer) : answer(answer) {
        scene.makeInstallation();
        KeepAwakeActions::Hooks hooks;
        hooks.ask = [this](const Alert &question, std::function<void(bool)> answered) {
            ++questions;
            asked = question.message;
            answered(this->answer);
        };
        hooks.showAlert = [this](const QString &message, const QString &text) { alerts << message + " | " + text; };
        hooks.refreshTasks = [this] { ++refreshes; };
        // The actions are created last because the hooks capture `this` and the controller comes
        // from the scene built above.
        actions = std::make_unique<KeepAwakeActions>(*scene.controller, displaySleep, AppLanguage::english, hooks);
    }

    KeepAwakeScene scene;
    NoDisplay noDisplay;
    // The same stub fills both roles, and no scheduler is given.
    DisplaySleepController displaySleep{noDisplay, noDisplay};
    bool answer;
    int questions = 0;
    int refreshes = 0;
    QString asked;
    QStringList alerts;
    std::unique_ptr<KeepAwakeActions> actions;
};
} // namespace

TEST(KeepAwakeActionsTests, TheConfirmationSpeaksTheInterfaceLanguage) {
    struct Case {
        AppLanguage language;
        QString message, enable, cancel;
    };
    for (const Case &c : {Case{AppLanguage::english, "Keep the computer awake manually?", "Enabled", "Cancel"},
                          Case{AppLanguage::simplifiedChinese, "启用手动合盖不睡眠？", "启用", "取消"}}) {
        // Alerts::build returns an owned box, and the unique_ptr frees it at the end of each case.
        const std::unique_ptr<QMessageBox> box(Alerts::build(KeepAwakeActions::confirmation(c.language)));
        EXPECT_EQ(box->text(), c.message);
        const auto buttons = box->buttons();
        // The buttons are found by object name, so renaming them in the alert breaks this lookup.
        auto *enable = box->findChild<QAbstractButton *>("enable");
        auto *cancel = box->findChild<QAbstractButton *>("cancel");
        ASSERT_TRUE(enable && cancel);
        EXPECT_EQ(enable->text(), c.enable);
        // The enable button's tooltip repeats its label.
        EXPECT_EQ(enable->toolTip(), c.enable);
        EXPECT_EQ(cancel->text(), c.cancel);
        EXPECT_EQ(box->buttonRole(enable), QMessageBox::AcceptRole);
        // Exactly two buttons means no extra default button was added.
        EXPECT_EQ(buttons.size(), 2);
    }
}

TEST(KeepAwakeActionsTests, CancellingChangesNothingAndASecondToggleWaitsForTheFirst) {
    ActionsScene cancelled(false);
    cancelled.actions->toggleTaskSleep();
    EXPECT_EQ(cancelled.questions, 1);
    // Cancelling leaves nothing in progress, no state change recorded and the controller still
    // off.
    EXPECT_FALSE(cancelled.actions->isChangingTaskSleep());
    EXPECT_EQ(cancelled.scene.controller->state(), ManualSleepState::off);
    EXPECT_TRUE(cancelled.scene.states.empty());

    ActionsScene accepted(true);
    accepted.actions->toggleTaskSleep();
    accepted.actions->toggleTaskSleep(); // ignored while the first runs: no second dialog
    EXPECT_EQ(accepted.questions, 1);
    EXPECT_TRUE(accepted.actions->isChangingTaskSleep());
    // The scene is driven until the change finishes, and the helper acknowledges each lease with
    // "on".
    ASSERT_TRUE(accepted.scene.drive([&] { return !accepted.actions->isChangingTaskSleep(); },
                                     [&] { accepted.scene.acknowledgeLease(true); }));
    EXPECT_EQ(accepted.scene.controller->state(), ManualSleepState::on);
    // A successful enable asks for exactly one task refresh.
    EXPECT_EQ(accepted.refreshes, 1);

    // Turning off asks nothing; its failure shows the same title as an enabling one.
    accepted.actions->toggleTaskSleep();
    EXPECT_EQ(accepted.questions, 1);
    // Without any acknowledgment the release is never confirmed, and that produces the failure
    // shown below.
    ASSERT_TRUE(accepted.scene.drive([&] { return !accepted.actions->isChangingTaskSleep(); }));
    EXPECT_EQ(accepted.alerts, QStringList{"Could Not Enable Task Sleep Protection | " +
                                           KeepAwakeFailure::of(KeepAwakeFailure::Kind::releaseNotConfirmed).text()});
}

TEST(KeepAwakeActionsTests, DisplaySleepFailureAlertIsChineseInEveryLanguage) {
    ActionsScene scene(true);
    scene.actions->startDisplaySleep();
    // The alert stays in Chinese even though the actions were built with English.
    EXPECT_EQ(scene.alerts, QStringList{"熄屏未完成 | 熄屏命令未成功，已释放临时防休眠。"});
}

TEST(KeepAwakeActionsTests, TheConfirmationIsReadableInBothLanguages) {
    for (const auto &[language, file] : {std::pair{AppLanguage::simplifiedChinese, "confirmation-zh.png"},
                                         std::pair{AppLanguage::english, "confirmation-en.png"}}) {
        const std::unique_ptr<QMessageBox> box(Alerts::build(KeepAwakeActions::confirmation(language)));
        box->adjustSize();
        // The box is rendered at scale 1.0, so the picture's size follows adjustSize and matches
        // the reference images pixel for pixel.
        const QImage picture = OffscreenRender::render(*box, 1.0);
        ASSERT_FALSE(picture.isNull());
        ReferenceImage::expectMatches(picture, QStringLiteral(BRINDLE_TEST_DATA_DIR "/KeepAwake/") + file);
    }
}

// Clearing finished entries asks first, in a box the test answers, unless the user ticked
// "不再提醒" when confirming before.

#include "BrindleApp/RowActions/MessageBoxPrompts.h"
#include "BrindleUI/Views/Alerts.h"
#include "ReferenceImage.h"
#include "RowActionsScene.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// These titles and texts are expected verbatim even though the prompts are built with English
// AppText.
const QString tasksTitle = "清理已完成的任务？";
const QString tasksDetail = "从列表中移除已完成项，保留运行中、状态未知和终端占用的任务。不会删除项目源码或工作区。";
// The keys store the "never ask again" tick in the scene's defaults.
const QString tasksKey = "skipClearCompletedTasksConfirmation";
const QString claudeKey = "skipClearClaudeSessionsConfirmation";

// Answers the next modal box once it is up: ticks its check box when asked to and clicks the
// button of that name. What the box showed is kept for a look.
struct BoxAnswer {
    QString button;
    bool tick = false;
    QString seenText, seenDetail, seenCheckBox;
    QStringList seenButtons, seenHelp;
    bool answered = false;
};

// A zero-interval timer checks on each pass of the event loop until a visible modal message box
// exists. It has to wait because the box opens only after control returns to the loop. The timer
// has no parent and deletes itself after answering, and answer is captured by reference, so answer
// must outlive the wait.
void answerNextBox(BoxAnswer &answer) {
    auto *timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, &answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No box is up yet, so the timer keeps polling on the next pass.
        if (!box || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer.seenText = box->text();
        answer.seenDetail = box->informativeText();
        answer.seenCheckBox = box->checkBox() ? box->checkBox()->text() : QString();
        for (QAbstractButton *button : box->buttons()) {
            answer.seenButtons.append(button->text());
            answer.seenHelp.append(button->toolTip());
        }
        // The box is ticked before the click so its check box state is already set when the box
        // closes.
        if (answer.tick && box->checkBox()) box->checkBox()->setChecked(true);
        for (QAbstractButton *button : box->buttons())
            if (button->text() == answer.button) button->click();
        answer.answered = true;
    });
    timer->start();
}

TEST(ClearConfirmationTests, TheAnswerAndTheTickDecideWhatIsClearedAndRemembered) {
    struct Case {
        const char *name;
        QString button;
        bool tick;
        bool cleared;
        bool remembered;
    };
    // The key is remembered only when the box is ticked and the clear is confirmed. Ticking and
    // then cancelling stores nothing.
    const Case cases[] = {
        {"clear", "清理完成项", false, true, false},
        {"clear and never ask again", "清理完成项", true, true, true},
        {"cancel", "取消", false, false, false},
        {"tick, then cancel", "取消", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RowActionsScene scene;
        RowActions &actions = scene.make({}, std::make_unique<MessageBoxPrompts>(AppText{AppLanguage::english}));
        BoxAnswer answer;
        answer.button = c.button;
        answer.tick = c.tick;
        answerNextBox(answer);
        actions.confirmClearCompletedTasks();
        // If the call ran the box in its own event loop, the timer would answer inside it and
        // answered would already be true here.
        EXPECT_FALSE(answer.answered) << "asking waited for the answer";
        EXPECT_FALSE(scene.tasks->isChecking()) << "cleared before the user answered";
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.answered; }, 20000));
        EXPECT_EQ(answer.seenText, tasksTitle) << "the same in both languages";
        EXPECT_EQ(answer.seenDetail, tasksDetail);
        EXPECT_EQ(answer.seenCheckBox, "不再提醒");
        EXPECT_EQ(answer.seenButtons, QStringList({"清理完成项", "取消"}));
        EXPECT_EQ(answer.seenHelp, answer.seenButtons) << "each button's help is its title";
        EXPECT_EQ(scene.defaults.contains(tasksKey), c.remembered);
        EXPECT_EQ(scene.tasks->isChecking(), c.cleared);
        if (c.cleared) {
            // The archive and the clearing of ended threads, each with a refreshed result.
            EXPECT_TRUE(QTest::qWaitFor([&] { return scene.completions == 2; }, 20000));
        }
    }
}

// The open question does not block the drop-down, whose clear button can ask again: no second
// box is stacked over the first, whichever provider asks, and once answered it can be asked anew.
TEST(ClearConfirmationTests, ASecondRequestWhileTheQuestionIsUpOpensNoSecondBox) {
    RowActionsScene scene;
    RowActions &actions = scene.make({}, std::make_unique<MessageBoxPrompts>(AppText{AppLanguage::english}));
    // Open questions are counted as visible top-level widgets named clearConfirmation.
    const auto openBoxes = [] {
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("clearConfirmation") && widget->isVisible()) ++open;
        return open;
    };
    actions.confirmClearCompletedTasks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return openBoxes() == 1; }, 20000));
    actions.confirmClearCompletedTasks();
    // Switching to Claude and asking again still must not stack a second box over the open one.
    scene.model.selectQuotaProvider(QuotaProvider::claude);
    actions.confirmClearCompletedTasks();
    QCoreApplication::processEvents();
    EXPECT_EQ(openBoxes(), 1);

    BoxAnswer answer;
    answer.button = "取消";
    answerNextBox(answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.answered && openBoxes() == 0; }, 20000));
    EXPECT_FALSE(scene.tasks->isChecking()) << "cancelled: nothing cleared";

    // The answerer is armed before the call, since the box only appears after control returns to
    // the loop.
    BoxAnswer again;
    again.button = "取消";
    answerNextBox(again);
    actions.confirmClearCompletedTasks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.answered; }, 20000));
    // The new question is about Claude because the provider was switched while the first box was
    // up.
    EXPECT_EQ(again.seenText, "清理已完成的 Claude 会话？");
}

TEST(ClearConfirmationTests, ARememberedAnswerClearsWithoutAsking) {
    RowActionsScene scene;
    // With the key already set, the recording prompts given by scene.make() should receive no
    // entry at all.
    scene.defaults.setValue(tasksKey, true);
    RowActions &actions = scene.make();
    actions.confirmClearCompletedTasks();
    EXPECT_TRUE(scene.prompts.entries.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene.completions == 2; }, 20000));
    EXPECT_TRUE(scene.defaults.boolValue(tasksKey)) << "never reset";
}

TEST(ClearConfirmationTests, WithClaudeSelectedOnlyCompletedClaudeSessionsAreHidden) {
    RowActionsScene scene;
    ClaudeCodeSession done;
    done.id = "local_done";
    done.status = ClaudeCodeSession::Status::completed;
    done.origin = ClaudeCodeSession::DesktopOrigin{"local_done"};
    ClaudeCodeSession running = done;
    running.id = "local_running";
    running.status = ClaudeCodeSession::Status::running;
    running.origin = ClaudeCodeSession::DesktopOrigin{"local_running"};
    scene.model.selectQuotaProvider(QuotaProvider::claude);
    scene.model.updateClaudeSessions({done, running});
    // The fake prompts' preset answer here ends with the Claude key stored, as the check on
    // claudeKey below shows.
    scene.prompts.clearAnswer = {true, true};
    RowActions &actions = scene.make();

    actions.confirmClearCompletedTasks();
    ASSERT_EQ(scene.prompts.entries.size(), 1);
    EXPECT_EQ(scene.prompts.entries[0].message, "清理已完成的 Claude 会话？");
    EXPECT_EQ(scene.prompts.entries[0].detail,
              "只从Varnel的列表中隐藏，不会归档或删除 Claude 里的会话；运行中的会话仍会显示。");
    // Only the completed session is hidden; the running one stays visible.
    EXPECT_EQ(scene.model.hiddenClaudeSessionIDs(), QSet<QString>({"local_done"}));
    EXPECT_TRUE(scene.defaults.boolValue(claudeKey));
    EXPECT_FALSE(scene.defaults.contains(tasksKey));
    EXPECT_FALSE(scene.tasks->isChecking()) << "no task is archived";
}

TEST(ClearConfirmationTests, TheBoxesLookAsReferenced) {
    const QString folder = QStringLiteral(BRINDLE_TEST_DATA_DIR "/RowActions/");
    const std::unique_ptr<QMessageBox> clear(Alerts::build(MessageBoxPrompts::clearQuestion(tasksTitle, tasksDetail)));
    const std::unique_ptr<QMessageBox> alert(Alerts::build(MessageBoxPrompts::notice(
        "该 CLI 会话正在其它终端中占用，未创建重复会话", QString(), AppText{AppLanguage::simplifiedChinese})));
    const std::unique_ptr<QMessageBox> english(Alerts::build(MessageBoxPrompts::notice(
        "Could Not Enable Launch at Login", "Check the entry in ~/.config/autostart, then try again.",
        AppText{AppLanguage::english})));
    const std::pair<QMessageBox *, const char *> boxes[] = {
        {clear.get(), "clear-confirmation.png"}, {alert.get(), "alert.png"}, {english.get(), "alert-english.png"}};
    for (const auto &[box, name] : boxes) {
        SCOPED_TRACE(name);
        // A fixed white background and a fresh size before the grab keep the picture from
        // depending on the style's palette.
        box->setStyleSheet("QMessageBox { background: white; }");
        box->adjustSize();
        const QImage picture = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The grab is compared with the stored picture of that name. The third argument names an
        // "actual-" file in the build folder.
        ReferenceImage::expectMatches(picture, folder + name,
                                      QStringLiteral(BRINDLE_TEST_BINARY_DIR "/") + QString("actual-") + name);
    }
}

} // namespace

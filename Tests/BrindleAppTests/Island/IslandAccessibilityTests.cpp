/*
 * Checks that the island's controls can be reached by assistive technology. Each IslandControl
 * under an IslandView carries an accessible name and description, and a click at its centre or a
 * programmatic press reaches the same recorded action or model change. Each test builds an Island:
 * it sets the manual clock to a preview state's time, fills a StatusPanelModel from that state and
 * shows the view. Tests that need the open card then call expand(), which sets the presentation's
 * flags and height directly, with no controller involved. Controls are found by the name a screen
 * reader would announce, so a control that is gone shows up as a null lookup.
 */
#include "BrindleApp/Preview/PreviewFixtures.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Island/DailyPanelContent.h"
#include "BrindleUI/Island/IslandCardHeight.h"
#include "BrindleUI/Island/IslandControl.h"
#include "BrindleUI/Island/IslandPresentation.h"
#include "BrindleUI/Island/IslandTaskRowsView.h"
#include "BrindleUI/Island/IslandView.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Views/Help/ButtonHelpPresenter.h"
#include "ManualScheduler.h"
#include "RecordedSurfaceActions.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The island over a preview fixture, collapsed or open, with actions that note their calls.
struct Island {
    explicit Island(const QString &state, AppLanguage language = AppLanguage::simplifiedChinese) {
        // The clock is set before the model and fixture so the fixture's times are taken against
        // the fixture's own moment.
        scheduler.setNow(PreviewFixtures::fixtureTime(state));
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        PreviewFixtures::apply(*model, state, {}, scheduler.now());
        // Posted events are drained before the view is built, so the view starts from the model as
        // the fixture left it.
        QCoreApplication::processEvents();
        // The open callback appends "open" to the same list the recorded actions write to, so ear
        // clicks and card actions can be compared in one sequence. The second callback ignores its
        // flag.
        view = std::make_unique<IslandView>(
            *model, presentation, AppText{language}, recorded.actions, [this] { calls << QStringLiteral("open"); },
            [](bool) {});
        view->resize(600, 330);
        // On screen, as the island's window is before anyone can point at it.
        view->show();
        QCoreApplication::processEvents();
    }
    // Opens the island with no controller. It marks the content mounted, expanded and visible in
    // that order, sizes the panel to the neck plus the card's middle rows plus 56, and lays the
    // rows out again so their controls are placed for the open height.
    void expand() {
        presentation.setContentMounted(true);
        presentation.setExpanded(true);
        presentation.setContentVisible(true);
        presentation.setPanelHeight(presentation.neckHeight() + IslandCardHeight::middleRowHeight(*model) + 56);
        view->card()->layoutRows();
    }
    // The control a screen reader would announce under this name.
    IslandControl *named(const QString &name) const {
        // Walks every IslandControl descendant and returns the first whose accessible name matches
        // exactly. A nullptr result means nothing carries that name, which later checks use to
        // prove a control has gone.
        for (IslandControl *control : view->findChildren<IslandControl *>())
            if (control->accessibleName() == name) return control;
        return nullptr;
    }
    // A click where the control is: the island's own drawing takes it.
    void click(IslandControl *control) { QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center()); }

    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    // Held by pointer so it can be built after the scheduler's clock is set.
    std::unique_ptr<StatusPanelModel> model;
    IslandPresentation presentation;
    RecordedSurfaceActions recorded;
    // An alias of the recorded list, so tests clear and compare the one list that both the open
    // callback and the surface actions append to.
    QStringList &calls = recorded.calls;
    // Declared last so it is destroyed first, before the model and presentation it was given.
    std::unique_ptr<IslandView> view;
};

// Collapsed, the brand and quota ears are found by name. The quota ear's description is its help,
// the brand control lies exactly on the drawn ear, and mouse clicks and programmatic presses all
// reach the open callback.
TEST(IslandAccessibilityTests, TheEarsAreNamedAndCarryTheirHelp) {
    Island island(QStringLiteral("tasks"));
    IslandControl *brand = island.named(QStringLiteral("展开Varnel灵动岛"));
    IslandControl *ear = island.named(QStringLiteral("Codex 本周剩余 36%，展开额度与任务"));
    ASSERT_NE(brand, nullptr);
    ASSERT_NE(ear, nullptr);
    EXPECT_EQ(ear->accessibleDescription(), QStringLiteral("Codex 本周剩余 36%"));
    // toAlignedRect rounds the ear's fractional rectangle outward to whole pixels, so the
    // control's integer geometry must cover the whole drawn ear.
    EXPECT_EQ(brand->geometry(), island.view->earRect(false).toAlignedRect());

    island.click(ear);
    island.click(brand);
    EXPECT_EQ(island.calls, (QStringList{QStringLiteral("open"), QStringLiteral("open")}));
    // A press from the keyboard or an assistive technology does the same.
    ear->click();
    // Two mouse clicks plus this press make three entries.
    EXPECT_EQ(island.calls.size(), 3);

    // The help shows in the shared pop-over after the pointer rests on the ear.
    ManualScheduler clock;
    // A separate clock drives the help delay, so advancing it cannot fire any of the island's own
    // scheduled steps.
    ButtonHelpPresenter presenter(clock, [] { return std::nullopt; });
    presenter.makeCurrent();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(ear, &enter);
    // Advancing by exactly delaySeconds is enough, so the delay counts as elapsed at its end.
    clock.advance(ButtonHelpPresenter::delaySeconds);
    EXPECT_EQ(presenter.shownText(), QStringLiteral("Codex 本周剩余 36%"));
    presenter.dismiss();

    // Open, the ears are neither read out nor clickable.
    island.expand();
    // After expand() the brand ear no longer answers to its name.
    EXPECT_EQ(island.named(QStringLiteral("展开Varnel灵动岛")), nullptr);
}

// In the open card, each header or footer control is looked up by name, checked for its help and
// clicked. The list is cleared before every click, so exactly one action must be recorded per
// control. The quota rings, the account switch and its provider segments are checked after that.
TEST(IslandAccessibilityTests, TheCardsControlsAreNamedAndReachTheirActions) {
    Island island(QStringLiteral("tasks"));
    island.expand();
    // Names and help text are UTF-8 literals and need fromUtf8; the action names are plain ASCII,
    // so fromLatin1 is enough for them.
    const struct {
        const char *name;
        const char *help;
        const char *call;
    } cases[] = {
        {"设置", "设置", "settings"},
        {"打开", "打开 Codex", "openTasks"},
        {"清理已完成", "清理已完成", "clear"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IslandControl *control = island.named(QString::fromUtf8(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->accessibleDescription(), QString::fromUtf8(c.help));
        island.calls.clear();
        island.click(control);
        EXPECT_EQ(island.calls, QStringList{QString::fromLatin1(c.call)});
    }
    ASSERT_NE(island.named(QStringLiteral("Codex 本周剩余 36%")), nullptr) << "the rings say what they show";
    ASSERT_NE(island.named(QStringLiteral("额度账户")), nullptr);
    // The second provider segment starts unchecked. After the click, the model must select that
    // provider, and the segment, looked up again rather than reused, must read as checked.
    IslandControl *claude = island.named(QStringLiteral("Claude"));
    ASSERT_NE(claude, nullptr);
    EXPECT_FALSE(claude->isChecked());
    island.click(claude);
    EXPECT_EQ(island.model->selectedQuotaProvider(), QuotaProvider::claude);
    EXPECT_TRUE(island.named(QStringLiteral("Claude"))->isChecked());

    // Back on Codex, the forecast line carries the announcement as its help.
    island.named(QStringLiteral("Codex"))->click();
    // The forecast line is found by object name rather than by its announced name, and only the
    // leading words of that name are fixed.
    IslandControl *forecast = island.view->card()->control(QStringLiteral("islandResetForecast"));
    ASSERT_NE(forecast, nullptr);
    EXPECT_TRUE(forecast->accessibleName().startsWith(QStringLiteral("全员重置")));
    island.calls.clear();
    island.click(forecast);
    EXPECT_EQ(island.calls, QStringList{QStringLiteral("reset")});
}

// A row announces its title and status joined in one name, with its resume state as the
// description. In the tree fixture, the disclosure's name flips between unfold and fold as the
// group id enters and leaves the model's expanded set.
TEST(IslandAccessibilityTests, RowsAreReadAsTitleAndStatusAndTheDisclosureSaysWhatItDoes) {
    Island tasks(QStringLiteral("tasks"));
    tasks.expand();
    IslandControl *row = tasks.named(QStringLiteral("整理项目文档，运行中"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->accessibleDescription(), QStringLiteral("没有可用的恢复会话"));

    Island tree(QStringLiteral("tree"));
    tree.expand();
    // The id the tree fixture gives its group row; the card actions tests use the same id.
    const QString parent = QStringLiteral("00000000-0000-0000-0000-000000000001");
    IslandControl *unfold = tree.named(QStringLiteral("展开子任务"));
    ASSERT_NE(unfold, nullptr);
    // The group is unfolded by a mouse click and folded by click() under its new name, so both
    // input paths toggle the same set.
    tree.click(unfold);
    EXPECT_TRUE(tree.model->expandedDesktopThreadGroupIDs().contains(parent));
    IslandControl *fold = tree.named(QStringLiteral("折叠子任务"));
    ASSERT_NE(fold, nullptr);
    fold->click();
    EXPECT_FALSE(tree.model->expandedDesktopThreadGroupIDs().contains(parent));

    IslandControl *cli = tree.named(QStringLiteral("CLI"));
    ASSERT_NE(cli, nullptr);
    EXPECT_EQ(cli->accessibleDescription(), QStringLiteral("CLI 终端占用中"));
    // A thread whose id is no conversation cannot be opened, and says so.
    IslandControl *lone = tree.named(QStringLiteral("任务状态未知，状态未知"));
    ASSERT_NE(lone, nullptr);
    // The lone thread stays enabled, so it is still reachable, and it carries a description in
    // place of a resume state.
    EXPECT_TRUE(lone->isEnabled());
    EXPECT_EQ(lone->accessibleDescription(), QStringLiteral("打开 Codex 聊天"));
}

} // namespace

// With English text, the Chinese names find nothing and the English ones find controls that reach
// the same actions.
TEST(IslandAccessibilityTests, AnEnglishCardNamesItsControlsInEnglish) {
    Island island(QStringLiteral("tasks"), AppLanguage::english);
    island.expand();
    EXPECT_EQ(island.named(QStringLiteral("设置")), nullptr);
    IslandControl *settings = island.named(QStringLiteral("Settings"));
    ASSERT_NE(settings, nullptr);
    island.click(settings);
    EXPECT_EQ(island.calls, QStringList{QStringLiteral("settings")});
    ASSERT_NE(island.named(QStringLiteral("Clear completed")), nullptr);
    ASSERT_NE(island.named(QStringLiteral("Open")), nullptr);
    // The wider English title moves the provider switch left, clear of the gear.
    const DailyPanelContent *card = island.view->card();
    // The right edge of the last provider segment plus an 8-pixel gap must not pass the gear's
    // left edge.
    EXPECT_LE(card->segmentRect(QuotaProvider::claude).right() + 8,
              card->control(QStringLiteral("islandSettings"))->geometry().left());
}

// The clear button counts every thread the model holds, not only the rows on show. An ended thread
// outside any shown group enables it, and the button is disabled again once that thread is
// dropped.
TEST(IslandAccessibilityTests, ClearingCountsEveryThreadOnRecordAsThePanelDoes) {
    Island island(QStringLiteral("tasks"));
    TaskStatusSnapshot task;
    task.id = QStringLiteral("t");
    task.taskName = QStringLiteral("x");
    task.status = TaskExecutionStatus::running;
    CodexDesktopThreadSnapshot ended;
    ended.id = QStringLiteral("00000000-0000-0000-0000-000000000001");
    ended.status = CodexDesktopThreadStatus::ended;
    // The ended thread is on record but in no group on show.
    island.model->updateTasks({task}, {ended}, {}, {}, false);
    island.expand();
    IslandControl *clear = island.view->card()->control(QStringLiteral("islandClearCompleted"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isEnabled());
    island.model->updateTasks({task}, {}, {}, {}, false);
    // The card is laid out again and the control is looked up afresh before its state is read a
    // second time.
    island.view->card()->layoutRows();
    EXPECT_FALSE(island.view->card()->control(QStringLiteral("islandClearCompleted"))->isEnabled());
}

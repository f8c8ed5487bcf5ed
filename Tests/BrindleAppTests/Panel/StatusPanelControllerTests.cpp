#include "BrindleApp/Panel/StatusPanelController.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/QuotaRowView.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "ManualScheduler.h"

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class StatusPanelControllerTests : public ::testing::Test {
protected:
    StatusPanelControllerTests() {
        content = new QLabel(QStringLiteral("Codex 42%"));
        content->setWordWrap(true);
        controller = std::make_unique<StatusPanelController>(model, scheduler, content);
    }
    ~StatusPanelControllerTests() override { controller->close(); }

    QWidget *panel() const { return controller->window(); }
    int contentHeight() const { return content->heightForWidth(StatusPanelController::panelWidth); }

    const QRect item{600, 0, 40, 24}; // at the top of the 800 x 600 offscreen screen
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    StatusPanelModel model{defaults, scheduler};
    QLabel *content = nullptr;
    std::unique_ptr<StatusPanelController> controller;
};

TEST_F(StatusPanelControllerTests, OpensUnderTheItem320WideAsTallAsItsContentAndClosesAgain) {
    controller->toggle(item, QPoint(610, 10));
    ASSERT_TRUE(controller->isShown());
    EXPECT_EQ(panel()->windowType(), Qt::Popup);
    EXPECT_EQ(panel()->size(), QSize(320, contentHeight()));
    EXPECT_EQ(panel()->pos(), QPoint(620 - 160, 24));

    controller->toggle(item, QPoint(610, 10));
    EXPECT_FALSE(controller->isShown());
}

TEST_F(StatusPanelControllerTests, GrowsWithItsContentWhileOpenAndKeepsItsWidth) {
    controller->toggle(item, QPoint());
    const int before = panel()->height();
    content->setText(QStringLiteral("Codex 42%\nline\nline\nline\nline"));
    model.updateNow(scheduler.now()); // any content change of the model refits the open panel
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->height() > before; }, 2000));
    EXPECT_EQ(panel()->height(), contentHeight());
    EXPECT_EQ(panel()->width(), 320);
}

TEST_F(StatusPanelControllerTests, AClickInsideKeepsItOpenAndOneOutsideClosesIt) {
    controller->toggle(item, QPoint());
    QTest::qWait(0);
    QWindow *window = panel()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(controller->isShown());

    // Qt hands every press to the open popup; one outside its bounds closes it.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(-300, 200));
    EXPECT_FALSE(controller->isShown());
}

TEST_F(StatusPanelControllerTests, TheClickOnTheItemThatClosedThePanelDoesNotOpenItAgain) {
    controller->toggle(item, QPoint());
    QTest::qWait(0);
    // A press on the item, which lies outside the panel, closes it; the item then reports the click.
    const QPoint onItem = item.center() - panel()->pos();
    QTest::mousePress(panel()->windowHandle(), Qt::LeftButton, {}, onItem);
    ASSERT_FALSE(controller->isShown());
    controller->toggle(item, item.center());
    EXPECT_FALSE(controller->isShown());

    // A later click opens it as usual.
    controller->toggle(item, item.center());
    EXPECT_TRUE(controller->isShown());
}

TEST_F(StatusPanelControllerTests, TheModelClockIsSetOnOpenAndMovesEveryMinuteOnlyWhileOpen) {
    scheduler.advance(30);
    EXPECT_NE(model.now(), scheduler.now());
    controller->toggle(item, QPoint());
    EXPECT_EQ(model.now(), scheduler.now());

    scheduler.advance(59);
    EXPECT_EQ(model.now(), scheduler.now().addingSeconds(-59));
    scheduler.advance(1);
    EXPECT_EQ(model.now(), scheduler.now());

    controller->close();
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
    const Date closedAt = scheduler.now();
    scheduler.advance(120);
    EXPECT_EQ(model.now(), closedAt);

    // Open, close, open: one clock at a time.
    controller->toggle(item, QPoint());
    controller->toggle(item, QPoint());
    controller->toggle(item, QPoint());
    EXPECT_EQ(scheduler.activeTimerCount(), 1);
}

TEST_F(StatusPanelControllerTests, AnActionWrappedToCloseFirstRunsAfterThePanelHasClosed) {
    bool shownWhenRun = true;
    const auto action = controller->closingFirst([&] { shownWhenRun = controller->isShown(); });
    controller->toggle(item, QPoint());
    action();
    EXPECT_FALSE(shownWhenRun);
}

// The application makes the panel at launch, before the first reading; every later opening must
// take the height of what the panel shows then, however it got there while closed.
TEST(StatusPanelControllerContentTests, EachOpeningTakesTheHeightOfTheContentAsItIsThenAndFollowsIt) {
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    StatusPanelModel model{defaults, scheduler};
    const AppText text{AppLanguage::english};
    auto *view = new StatusPanelView(model, text, {});
    StatusPanelController controller(model, scheduler, view);
    const QRect item{600, 0, 40, 24};
    const auto freshHeight = [&] {
        StatusPanelView fresh(model, text, {});
        return fresh.sizeHint().height();
    };

    controller.toggle(item, QPoint());
    const int waiting = controller.window()->height();
    EXPECT_EQ(waiting, freshHeight());
    controller.close();

    // A reading with both windows arrives while the panel is closed.
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = 70;
    snapshot.observedAt = scheduler.now();
    snapshot.resetsAt = scheduler.now().addingSeconds(3600);
    snapshot.windowDuration = 18000;
    snapshot.planName = QStringLiteral("Pro");
    snapshot.secondaryWindow = QuotaWindow{55, scheduler.now().addingSeconds(86400), 604800};
    model.updateCodexSnapshot(snapshot);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        controller.toggle(item, QPoint());
        ASSERT_TRUE(controller.isShown());
        QCoreApplication::processEvents();
        EXPECT_GT(controller.window()->height(), waiting);
        EXPECT_EQ(controller.window()->height(), freshHeight());
        EXPECT_EQ(controller.window()->minimumHeight(), controller.window()->maximumHeight())
            << "the window system is told the content's size";
        for (const char *name : {"primaryQuotaRow", "secondaryQuotaRow"}) {
            const auto *row = view->findChild<QuotaRowView *>(QString::fromLatin1(name));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->height(), row->sizeHint().height()) << name << " is not squeezed";
        }
        controller.close();
    }

    // While open, the content changes: the window follows it, on the screen.
    controller.toggle(item, QPoint());
    const int withBoth = controller.window()->height();
    snapshot.secondaryWindow.reset();
    model.updateCodexSnapshot(snapshot);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.window()->height() < withBoth; }, 2000));
    EXPECT_EQ(controller.window()->height(), freshHeight());
    EXPECT_TRUE(controller.window()->screen()->availableGeometry().contains(controller.window()->geometry()));
    controller.close();
}

TEST(StatusPanelPlacementTests, HangsUnderTheItemRisesFromABottomTrayAndFollowsTheCursorOtherwise) {
    const QRect screen(0, 0, 1000, 800);
    const QSize size(320, 400);
    struct Case {
        const char *name;
        std::optional<QRect> anchor;
        QPoint cursor;
        QPoint topLeft;
    };
    const Case cases[] = {
        {"under the item, centred", QRect(500, 0, 40, 24), {}, {360, 24}},
        {"kept inside the right edge", QRect(970, 0, 30, 24), {}, {680, 24}},
        {"above an item at the bottom", QRect(500, 776, 40, 24), {}, {360, 376}},
        {"at the cursor without an anchor", std::nullopt, {200, 10}, {40, 10}},
        {"above a cursor at the bottom", std::nullopt, {200, 790}, {40, 390}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusPanelController::placement(size, c.anchor, c.cursor, screen), c.topLeft);
    }
}

} // namespace

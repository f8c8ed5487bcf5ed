/*
 * Tests the status panel controller, which shows a content widget in a 320-wide popup. The
 * controller places the popup with frame(): under or over a tray item, or at the cursor, and
 * always inside the available screen area. The fixture wraps a word-wrapping label on the 800 x
 * 600 offscreen screen. Those tests cover toggling, growing with the content, closing on outside
 * presses, ignoring the item click that just closed the panel, and a model clock that ticks each
 * minute only while the panel is open. The other tests use a real StatusPanelView to check the
 * height on each opening and the scrolling when the content does not fit, and they drive frame()
 * directly with table cases.
 */
#include "BrindleApp/Panel/StatusPanelController.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadTree.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/QuotaRowView.h"
#include "BrindleUI/Panel/Sections/PanelSectionWidget.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "BrindleUI/Views/AppWindow.h"
#include "ManualScheduler.h"

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Fixture with a plain label as content, so the expected height is simply the label's height at
// the panel width.
class StatusPanelControllerTests : public ::testing::Test {
protected:
    StatusPanelControllerTests() {
        // Word wrap makes the label's height depend on its width, so contentHeight() is measured
        // at the panel width.
        content = new QLabel(QStringLiteral("Codex 42%"));
        content->setWordWrap(true);
        controller = std::make_unique<StatusPanelController>(model, scheduler, content);
    }
    // Closes the panel so no popup outlives the test.
    ~StatusPanelControllerTests() override { controller->close(); }

    QWidget *panel() const { return controller->window(); }
    // The height the label needs at 320 pixels wide, which the open panel must match.
    int contentHeight() const { return content->heightForWidth(StatusPanelController::panelWidth); }

    const QRect item{600, 0, 40, 24}; // at the top of the 800 x 600 offscreen screen
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    // Declared after defaults and scheduler, so both already exist when the model is built from
    // them.
    StatusPanelModel model{defaults, scheduler};
    QLabel *content = nullptr;
    std::unique_ptr<StatusPanelController> controller;
};

TEST_F(StatusPanelControllerTests, OpensUnderTheItem320WideAsTallAsItsContentAndClosesAgain) {
    // When an item is given, the cursor point does not decide the position.
    controller->toggle(item, QPoint(610, 10));
    ASSERT_TRUE(controller->isShown());
    EXPECT_EQ(panel()->windowType(), Qt::Popup);
    EXPECT_EQ(panel()->size(), QSize(320, contentHeight()));
    // The item's centre x is 600 + 20 = 620; half the 320 width brings the left edge to 460, and y
    // 24 is the item's bottom.
    EXPECT_EQ(panel()->pos(), QPoint(620 - 160, 24));

    controller->toggle(item, QPoint(610, 10));
    EXPECT_FALSE(controller->isShown());
}

TEST_F(StatusPanelControllerTests, GrowsWithItsContentWhileOpenAndKeepsItsWidth) {
    controller->toggle(item, QPoint());
    const int before = panel()->height();
    content->setText(QStringLiteral("Codex 42%\nline\nline\nline\nline"));
    // A model update, not a change to the label, is what tells the open panel to fit itself again.
    model.updateNow(scheduler.now()); // any content change of the model refits the open panel
    // The refit is asynchronous, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->height() > before; }, 2000));
    EXPECT_EQ(panel()->height(), contentHeight());
    EXPECT_EQ(panel()->width(), 320);
}

TEST_F(StatusPanelControllerTests, AClickInsideKeepsItOpenAndOneOutsideClosesIt) {
    controller->toggle(item, QPoint());
    // Lets the popup finish showing so its window handle exists for the mouse events.
    QTest::qWait(0);
    QWindow *window = panel()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Point (10, 10) is in the panel's own coordinates, inside its bounds.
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
    // The item reports the same click that closed the panel; that click must not open it again.
    controller->toggle(item, item.center());
    EXPECT_FALSE(controller->isShown());

    // A later click opens it as usual.
    controller->toggle(item, item.center());
    EXPECT_TRUE(controller->isShown());

    // Closed by a click at the pointer, then asked to show by a second start at the same place
    // and moment (no item known): that is a request of its own and opens it.
    const QPoint pointer(300, 400);
    QTest::mousePress(panel()->windowHandle(), Qt::LeftButton, {}, pointer - panel()->pos());
    ASSERT_FALSE(controller->isShown());
    // Without an item, a show request at the pointer that just closed the panel is taken as a
    // request of its own.
    controller->show(std::nullopt, pointer);
    EXPECT_TRUE(controller->isShown());
    controller->show(std::nullopt, pointer);
    EXPECT_TRUE(controller->isShown()) << "an open panel stays open";
}

TEST_F(StatusPanelControllerTests, TheModelClockIsSetOnOpenAndMovesEveryMinuteOnlyWhileOpen) {
    // The model clock does not move while the panel is closed, so after 30 seconds it lags the
    // scheduler.
    scheduler.advance(30);
    EXPECT_NE(model.now(), scheduler.now());
    controller->toggle(item, QPoint());
    EXPECT_EQ(model.now(), scheduler.now());

    scheduler.advance(59);
    // After 59 seconds the clock still shows the opening time. The next second completes the
    // minute and moves it.
    EXPECT_EQ(model.now(), scheduler.now().addingSeconds(-59));
    scheduler.advance(1);
    EXPECT_EQ(model.now(), scheduler.now());

    controller->close();
    // Closing cancels the minute timer.
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
    const Date closedAt = scheduler.now();
    scheduler.advance(120);
    EXPECT_EQ(model.now(), closedAt);

    // Open, close, open: one clock at a time.
    controller->toggle(item, QPoint());
    controller->toggle(item, QPoint());
    controller->toggle(item, QPoint());
    // Open, close, open leaves one timer; reopening must not add a second one.
    EXPECT_EQ(scheduler.activeTimerCount(), 1);
}

TEST_F(StatusPanelControllerTests, AnActionWrappedToCloseFirstRunsAfterThePanelHasClosed) {
    bool shownWhenRun = true;
    // The wrapped action closes the panel before running, so it sees the panel already shut.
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
    SurfaceActions actions;
    auto *view = new StatusPanelView(model, text, actions);
    StatusPanelController controller(model, scheduler, view);
    const QRect item{600, 0, 40, 24};
    // A new view over the same model gives the height the content needs right now, to compare the
    // reused view against.
    const auto freshHeight = [&] {
        StatusPanelView fresh(model, text, actions);
        return fresh.sizeHint().height();
    };

    controller.toggle(item, QPoint());
    // The height with no reading yet, which the later openings must exceed.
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
    // Two openings, so that reopening also takes the new height and does not keep a stale one.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        controller.toggle(item, QPoint());
        ASSERT_TRUE(controller.isShown());
        QCoreApplication::processEvents();
        EXPECT_GT(controller.window()->height(), waiting);
        EXPECT_EQ(controller.window()->height(), freshHeight());
        // Equal minimum and maximum heights pass the exact height on to the window system.
        EXPECT_EQ(controller.window()->minimumHeight(), controller.window()->maximumHeight())
            << "the window system is told the content's size";
        for (const char *name : {"primaryQuotaRow", "secondaryQuotaRow"}) {
            const auto *row = view->findChild<QuotaRowView *>(QString::fromLatin1(name));
            ASSERT_NE(row, nullptr);
            // Each quota row gets its full preferred height.
            EXPECT_EQ(row->height(), row->sizeHint().height()) << name << " is not squeezed";
        }
        controller.close();
    }

    // While open, the content changes: the window follows it, on the screen.
    controller.toggle(item, QPoint());
    const int withBoth = controller.window()->height();
    // Dropping the secondary window shrinks the content, and the open window must shrink with it
    // and stay on screen.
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
        // Anchor (500, 0, 40, 24): centre x 520 minus 160 gives 360, at y 24. Anchor x 970: 825 is
        // clamped to 1000 - 320 = 680. Bottom anchor: 776 - 400 = 376. Cursor (200, 790): x 40, y
        // 790 - 400 = 390.
        EXPECT_EQ(StatusPanelController::frame(size, c.anchor, c.cursor, screen), QRect(c.topLeft, size));
    }
}

// A 1280 x 720 screen whose panel (top, bottom or left) takes 26 pixels, and content that needs 1010.
TEST(StatusPanelPlacementTests, ContentTallerThanTheRoomIsCutToTheRoomBesideItsPanelAndNeverCoversIt) {
    const QSize size(320, 1010);
    struct Case {
        const char *name;
        QRect available;
        std::optional<QRect> anchor;
        QPoint cursor;
        QRect frame;
    };
    // Top panel: x 1212 - 160 = 1052 is clamped to 960, and the height is cut to 720 - 26 = 694.
    // Without a strut the frame starts under the item at 25, leaving 695. Beside a left panel, x
    // is clamped to 26 and the full 720 is used.
    const Case cases[] = {
        {"under a top panel", QRect(0, 26, 1280, 694), QRect(1200, 1, 24, 24), {}, QRect(960, 26, 320, 694)},
        {"over a bottom panel", QRect(0, 0, 1280, 694), QRect(1200, 695, 24, 24), {}, QRect(960, 0, 320, 694)},
        {"over a bottom panel, at the cursor",
         QRect(0, 0, 1280, 694),
         std::nullopt,
         {1210, 707},
         QRect(960, 0, 320, 694)},
        {"a panel that leaves no strut: under the item all the same",
         QRect(0, 0, 1280, 720),
         QRect(1200, 1, 24, 24),
         {},
         QRect(960, 25, 320, 695)},
        {"beside a left panel: the whole height",
         QRect(26, 0, 1254, 720),
         QRect(1, 300, 24, 24),
         {},
         QRect(26, 0, 320, 720)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect frame = StatusPanelController::frame(size, c.anchor, c.cursor, c.available);
        EXPECT_EQ(frame, c.frame);
        // Whatever the case, the frame stays inside the available area and never covers its
        // anchor.
        EXPECT_TRUE(c.available.contains(frame));
        if (c.anchor) {
            EXPECT_FALSE(frame.intersects(*c.anchor));
        }
    }
}

// What a busy user has: five tasks on show, ten thread groups, three command-line processes.
void fillBusy(StatusPanelModel &model, Date now) {
    QList<TaskStatusSnapshot> tasks;
    for (int i = 0; i < 8; ++i) {
        TaskStatusSnapshot task;
        task.id = QStringLiteral("task-%1").arg(i);
        task.startedAt = now.addingSeconds(-300);
        task.taskName = QStringLiteral("Task %1").arg(i);
        task.status = TaskExecutionStatus::running;
        tasks << task;
    }
    std::vector<CodexDesktopThreadSnapshot> threads;
    for (int i = 0; i < 10; ++i) {
        CodexDesktopThreadSnapshot thread;
        // Each thread id ends in its index padded with zeros to twelve digits, so the ten ids are
        // distinct.
        thread.id = QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'));
        thread.title = QStringLiteral("Thread %1").arg(i);
        thread.startedAt = now.addingSeconds(-60);
        thread.lastActiveAt = now;
        thread.status = CodexDesktopThreadStatus::running;
        threads.push_back(thread);
    }
    const std::vector<CodexDesktopThreadGroup> groups =
        CodexDesktopThreadTree::groups(threads, now, QTimeZone::utc(), {}, 10);
    QHash<QString, CodexCLIProcess> processes;
    for (int i = 0; i < 3; ++i)
        processes.insert(QStringLiteral("cli-%1").arg(i), CodexCLIProcess{100 + i, QStringLiteral("pts/%1").arg(i)});
    model.updateTasks(tasks, QList<CodexDesktopThreadSnapshot>(threads.begin(), threads.end()),
                      QList<CodexDesktopThreadGroup>(groups.begin(), groups.end()), processes, false);
}

// The offscreen screen is 800 x 600, far less than a busy panel needs.
TEST(StatusPanelControllerContentTests, ABusyPanelStaysOnTheScreenWithItsToolbar) {
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    StatusPanelModel model{defaults, scheduler};
    SurfaceActions actions;
    auto *view = new StatusPanelView(model, AppText{AppLanguage::english}, actions);
    StatusPanelController controller(model, scheduler, view);
    QWidget *window = controller.window();
    // Checks that the window is fully on screen and shorter than its content, keeps its toolbar at
    // full height and its quota section whole, and that the sections area scrolls all the way to
    // its last section.
    const auto expectWhole = [&](const char *where) {
        SCOPED_TRACE(where);
        const QRect available = window->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window->geometry()))
            << "window " << window->geometry().y() << "+" << window->height();
        // Shorter than the content's full height at 320, so the panel really had to be cut.
        EXPECT_LT(window->height(), view->heightForWidth(320));
        EXPECT_EQ(window->minimumHeight(), window->maximumHeight()) << "the window system is told the size";
        const QWidget *toolbar = view->findChild<QWidget *>(QStringLiteral("toolbar"));
        ASSERT_NE(toolbar, nullptr);
        EXPECT_TRUE(window->rect().contains(QRect(toolbar->mapTo(window, QPoint(0, 0)), toolbar->size())));
        EXPECT_EQ(toolbar->height(), PanelTheme::toolbarHeight);
        // The quota keeps its whole height; the sections give way and scroll, to their end.
        const QWidget *quota = view->findChild<QWidget *>(QStringLiteral("quotaSection"));
        ASSERT_NE(quota, nullptr);
        EXPECT_EQ(quota->height(), quota->heightForWidth(320));
        auto *scroller = view->findChild<QScrollArea *>(QStringLiteral("sectionsScroller"));
        ASSERT_NE(scroller, nullptr);
        EXPECT_GT(scroller->height(), 100);
        QScrollBar *bar = scroller->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0);
        // Scrolled to the maximum, the bottom of the sections must meet the bottom of the
        // viewport. The scroll is then reset for the next check.
        bar->setValue(bar->maximum());
        const QWidget *sections = scroller->widget();
        const QPoint end = sections->mapTo(scroller->viewport(), QPoint(0, sections->height()));
        EXPECT_EQ(end.y(), scroller->viewport()->height()) << "the last section's end scrolls into sight";
        bar->setValue(0);
    };

    // Busy before it opens, under an item at the top and over one at the bottom.
    fillBusy(model, scheduler.now());
    // One item at the top edge and one at the bottom edge of the 600-high screen (576 + 24).
    for (const QRect item : {QRect(600, 0, 40, 24), QRect(600, 576, 40, 24)}) {
        controller.toggle(item, QPoint());
        ASSERT_TRUE(controller.isShown());
        QCoreApplication::processEvents();
        expectWhole(item.y() == 0 ? "under the item" : "over the item");
        // The panel must not cover the item it belongs to.
        EXPECT_FALSE(window->geometry().intersects(item)) << "the item stays in sight";
        controller.close();
    }

    // Quiet when it opens, busy while open: it grows up to the screen and no further.
    model.updateTasks({}, {}, {}, {}, false);
    controller.toggle(QRect(600, 0, 40, 24), QPoint());
    QCoreApplication::processEvents();
    const int quiet = window->height();
    EXPECT_EQ(quiet, view->heightForWidth(320));
    fillBusy(model, scheduler.now());
    // The busy content arrives while open; the panel must grow, but only up to the screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->height() > quiet; }, 2000));
    QCoreApplication::processEvents();
    expectWhole("grown while open");
    controller.close();
}

TEST(StatusPanelControllerContentTests, CtrlCommaInTheOpenPanelOpensTheSettings) {
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    StatusPanelModel model{defaults, scheduler};
    StatusPanelController controller(model, scheduler, new QLabel(QStringLiteral("Codex 42%")));
    QAction settings;
    settings.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    int opened = 0;
    QObject::connect(&settings, &QAction::triggered, [&] { ++opened; });
    // Registers the settings action for all windows. Clearing the list at the end keeps it from
    // leaking into other tests.
    AppWindow::setApplicationActions({&settings});

    controller.toggle(QRect(600, 0, 40, 24), QPoint());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    // The shortcut is sent to the panel's own window, to prove it is handled while the popup is
    // active.
    QTest::keyClick(controller.window()->windowHandle(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    controller.close();
    AppWindow::setApplicationActions({});
}

} // namespace

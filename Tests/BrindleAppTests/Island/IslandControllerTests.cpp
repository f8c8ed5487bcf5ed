/*
 * Exercises IslandController, which owns the island's top-level window and decides when it opens
 * and closes. It opens by hover after a pause or by a click, and it closes by Escape, by losing
 * focus or by a click in another window, while menus and a lock hold it open. The fixture fills a
 * model from the tasks preview, replaces the system cursor query with a field the tests set, and
 * builds the controller over a screen list. The manual scheduler drives time, so each delay is
 * reached by advancing it exactly. settle() runs the posted step that expands the outline on the
 * next event-loop turn, and the tests read the controller's IslandPresentation to check sizes,
 * flags, opacity and motion.
 */
#include "BrindleApp/Island/IslandController.h"
#include "BrindleApp/Preview/PreviewFixtures.h"
#include "BrindleApp/Settings/GeneralSettingsPage.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Island/IslandCardHeight.h"
#include "BrindleUI/Island/IslandView.h"
#include "BrindleUI/Panel/Sections/MotionPreference.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "ManualScheduler.h"

#include "ReferenceImage.h"
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

namespace {

class IslandControllerTests : public ::testing::Test {
protected:
    void SetUp() override {
        scheduler.setNow(PreviewFixtures::fixtureTime(QStringLiteral("tasks")));
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        PreviewFixtures::apply(*model, QStringLiteral("tasks"), {}, scheduler.now());
        QCoreApplication::processEvents();
        // Only the cursor query is replaced; every other seam comes from the system. When the
        // controller decides, it re-reads the pointer from the cursor field.
        IslandController::Seams seams = IslandController::Seams::ofSystem();
        seams.cursor = [this] { return cursor; };
        // The model and screen list are passed by reference, so both must outlive the controller.
        // Declaring the controller after them means it is destroyed first.
        screens = std::make_unique<IslandScreenList>(model->displaySettings());
        controller = std::make_unique<IslandController>(
            IslandController::Collaborators{.model = *model,
                                            .text = AppText{AppLanguage::simplifiedChinese},
                                            .actions = actions,
                                            .scheduler = scheduler,
                                            .screens = *screens,
                                            .seams = seams});
    }
    void TearDown() override {
        // The controller goes first, and the loop is then drained so any events it left posted are
        // handled while the model still exists.
        controller.reset();
        QCoreApplication::processEvents();
    }

    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }
    // Over the neck, and far below the island.
    QPoint inside() const { return QPoint(screen().center().x(), screen().top() + 5); }
    QPoint outside() const { return QPoint(screen().left() + 2, screen().bottom() - 2); }

    // The cursor field is set first, then hover is reported as true only for the exact inside
    // point, so the controller's re-check of the cursor agrees with the report.
    void pointerAt(QPoint point) {
        cursor = point;
        controller->hover(point == inside());
    }
    void settle() { QCoreApplication::processEvents(); }
    // Open as the user sees it: the controller's state, the presentation's outline and the card's
    // visibility must all agree.
    bool openShown() const {
        return controller->isExpanded() && controller->presentation().expanded() &&
               controller->presentation().contentVisible();
    }

    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<StatusPanelModel> model;
    std::unique_ptr<IslandScreenList> screens;
    SurfaceActions actions;
    std::unique_ptr<IslandController> controller;
    QPoint cursor;
};

TEST_F(IslandControllerTests, EnablingHangsTheWindowFromTheTopCentreAndMountsTheCardASecondLater) {
    EXPECT_FALSE(controller->window()->isVisible()) << "disabled until asked";
    controller->setEnabled(true, false);
    QWidget *window = controller->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating)) << "showing it never takes the keyboard";
    // The width is the screen width minus 32, capped at 600, and the window hangs centred from the
    // screen top. On a 1920-pixel screen at x 0, that is 600 wide at 960 - 300 = 660. Its height
    // includes the 28-pixel neck.
    const double panelWidth = std::min(screen().width() - 32.0, 600.0);
    EXPECT_EQ(window->geometry(), QRect(screen().x() + int(screen().width() / 2.0 - panelWidth / 2), screen().y(),
                                        int(panelWidth), 28 + 302));
    const IslandPresentation &presentation = controller->presentation();
    EXPECT_EQ(presentation.neckHeight(), 28);
    EXPECT_EQ(presentation.cutoutWidth(), 120);
    EXPECT_EQ(presentation.neckWidth(), 240);
    EXPECT_EQ(presentation.panelWidth(), panelWidth);

    EXPECT_FALSE(presentation.contentMounted());
    // Mounting happens exactly one second after enabling: nothing at 0.99 s, mounted but still
    // invisible at 1.00 s.
    scheduler.advance(0.99);
    EXPECT_FALSE(presentation.contentMounted());
    scheduler.advance(0.01);
    EXPECT_TRUE(presentation.contentMounted()) << "the card is built before the first opening";
    EXPECT_FALSE(presentation.contentVisible());

    // Disabling both hides the window and unmounts the card.
    controller->setEnabled(false, false);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(presentation.contentMounted());
}

TEST_F(IslandControllerTests, HoverOpensAfterAPauseInsideAndClosesAfterAPauseOutside) {
    controller->setEnabled(true, false);
    // In and out again within 0.18 s: nothing.
    pointerAt(inside());
    scheduler.advance(0.1);
    pointerAt(outside());
    scheduler.advance(0.5);
    EXPECT_FALSE(controller->isExpanded());

    pointerAt(inside());
    // 0.17 s inside is not enough; the opening fires at 0.18 s, and settle() runs the next-turn
    // step that shows it.
    scheduler.advance(0.17);
    EXPECT_FALSE(controller->isExpanded());
    scheduler.advance(0.01);
    settle();
    EXPECT_TRUE(openShown());
    EXPECT_TRUE(controller->wasOpenedByHover());

    // Leaving: it stays 0.75 s, and coming back in time keeps it open.
    pointerAt(outside());
    // Returning at 0.7 s cancels the pending close. After leaving again, the close lands at
    // exactly 0.75 s, and the card stays mounted.
    scheduler.advance(0.7);
    EXPECT_TRUE(controller->isExpanded());
    pointerAt(inside());
    scheduler.advance(1);
    EXPECT_TRUE(controller->isExpanded());
    pointerAt(outside());
    scheduler.advance(0.75);
    EXPECT_FALSE(controller->isExpanded());
    EXPECT_FALSE(controller->presentation().expanded());
    EXPECT_FALSE(controller->presentation().contentVisible());
    EXPECT_TRUE(controller->presentation().contentMounted()) << "the card stays built";
}

TEST_F(IslandControllerTests, AReportThatThePointerHasSinceCrossedTheOutlineIsDecidedAgain) {
    controller->setEnabled(true, false);
    // Reported inside, but the pointer is already outside when the decision runs.
    cursor = outside();
    // hover(true) is only a report. When the 0.18 s delay ends, the controller reads the cursor,
    // finds it outside and does not open, and nothing opens later either.
    controller->hover(true);
    scheduler.advance(0.18);
    EXPECT_FALSE(controller->isExpanded());
    scheduler.advance(1);
    EXPECT_FALSE(controller->isExpanded());
}

TEST_F(IslandControllerTests, AClickOpensAndKeepsItOpenWhenThePointerLeaves) {
    controller->setEnabled(true, false);
    const quint64 before = controller->animationGeneration();
    // open() sets the expanded state at once, and the presentation follows on the next turn. Each
    // opening raises the animation generation and brings the model's clock up to the scheduler's.
    controller->open();
    EXPECT_TRUE(controller->isExpanded());
    EXPECT_FALSE(controller->presentation().expanded()) << "the outline opens on the next turn";
    settle();
    EXPECT_TRUE(openShown());
    EXPECT_GT(controller->animationGeneration(), before);
    EXPECT_EQ(model->now(), scheduler.now()) << "the clock moves when the island opens";
    // A clicked opening ignores the pointer leaving: five seconds outside leave it open.
    pointerAt(inside());
    pointerAt(outside());
    scheduler.advance(5);
    EXPECT_TRUE(controller->isExpanded());

    // A hover opening turned into a clicked one stays too.
    controller->collapse();
    pointerAt(inside());
    scheduler.advance(0.18);
    ASSERT_TRUE(controller->wasOpenedByHover());
    // open() on a hover opening clears the hover flag, so leaving no longer closes it.
    controller->open();
    EXPECT_FALSE(controller->wasOpenedByHover());
    pointerAt(outside());
    scheduler.advance(5);
    EXPECT_TRUE(controller->isExpanded());
}

TEST_F(IslandControllerTests, EscapeClosesOnlyTheOpenUnlockedFocusedIsland) {
    // With the second argument true, the island is open straight after enabling, as the first
    // check shows.
    controller->setEnabled(true, true);
    settle();
    QWidget *window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(controller->hosting(), &other);
    EXPECT_TRUE(controller->isExpanded()) << "other keys pass";

    // While it is locked open, Escape is ignored.
    controller->setLockedOpen(true);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(controller->isExpanded()) << "held open";
    controller->setLockedOpen(false);

    // Consumed: the focused widget never sees it.
    int seen = 0;
    // Counts key presses reaching the hosting widget's filters. A count of zero after Escape means
    // the press never got that far.
    struct Counter : QObject {
        int &count;
        explicit Counter(int &c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::KeyPress) ++count;
            return false;
        }
    } counter(seen);
    controller->hosting()->installEventFilter(&counter);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(controller->hosting(), &escape);
    EXPECT_FALSE(controller->isExpanded());
    EXPECT_EQ(seen, 0);
    controller->hosting()->removeEventFilter(&counter);

    // Collapsed: Escape does nothing and passes on.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape on the collapsed island leaves it collapsed.
    QCoreApplication::sendEvent(controller->hosting(), &again);
    EXPECT_FALSE(controller->isExpanded());
}

TEST_F(IslandControllerTests, AClickInAnotherWindowOrLosingTheFocusClosesIt) {
    QWidget other;
    other.resize(100, 100);
    other.show();
    controller->setEnabled(true, true);
    settle();
    // A click in another window closes the open island.
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(controller->isExpanded());

    controller->open();
    settle();
    // A click on the island itself does not close it.
    QTest::mouseClick(controller->hosting(), Qt::LeftButton, {}, QPoint(5, 200));
    EXPECT_TRUE(controller->isExpanded());

    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    // Activating the other window takes focus from the island, which closes it.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(controller->isExpanded()) << "focus went elsewhere";
}

TEST_F(IslandControllerTests, AnOpenMenuHoldsTheIslandStillUntilItCloses) {
    QWidget other;
    other.resize(100, 100);
    other.show();
    controller->setEnabled(true, false);
    pointerAt(inside());
    scheduler.advance(0.18);
    settle();
    ASSERT_TRUE(controller->wasOpenedByHover());

    QMenu menu;
    menu.addAction(QStringLiteral("左右互换"));
    // A menu popped up over the island locks it open. While the menu shows, the pointer leaving, a
    // click elsewhere and collapse() all leave the island open.
    menu.popup(inside());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
    EXPECT_TRUE(controller->isLockedOpen());
    pointerAt(outside());
    scheduler.advance(5);
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(10, 10));
    controller->collapse();
    EXPECT_TRUE(controller->isExpanded()) << "hover, clicks elsewhere and collapse wait for the menu";

    // Hiding the menu unlocks the island and starts the 0.75 s close from that moment, because the
    // pointer is outside: still open at 0.74 s, closed at 0.75 s.
    menu.hide();
    EXPECT_FALSE(controller->isLockedOpen());
    scheduler.advance(0.74);
    EXPECT_TRUE(controller->isExpanded());
    scheduler.advance(0.01);
    EXPECT_FALSE(controller->isExpanded()) << "the pointer was outside when the menu closed";
}

TEST_F(IslandControllerTests, OnlyASettledCollapseGivesTheKeyboardBack) {
    // The window gives the keyboard back by being shown again without activation.
    int handedBack = 0;
    // Each hand-back hides the window before showing it again, so one Hide event marks one
    // hand-back.
    struct HideCounter : QObject {
        int &count;
        explicit HideCounter(int &c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Hide) ++count;
            return false;
        }
    } counter(handedBack);
    controller->setEnabled(true, true);
    settle();
    QWidget *window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->installEventFilter(&counter);

    // Opened again within the settle time: the stale step does nothing.
    controller->collapse();
    // The collapse schedules a settle step. Opening 0.2 s later must leave that step without
    // effect, even after a full second more.
    scheduler.advance(0.2);
    controller->open();
    settle();
    scheduler.advance(1);
    EXPECT_EQ(handedBack, 0);
    EXPECT_TRUE(openShown());

    controller->collapse();
    // The hand-back comes exactly collapseSettleSeconds after the collapse, and not a hundredth of
    // a second earlier.
    scheduler.advance(IslandController::collapseSettleSeconds - 0.01);
    EXPECT_EQ(handedBack, 0);
    scheduler.advance(0.01);
    EXPECT_EQ(handedBack, 1);
    EXPECT_TRUE(window->isVisible()) << "the collapsed island stays on screen";
    window->removeEventFilter(&counter);

    // A stale opening hop does nothing once the island is switched off.
    controller->open();
    // open() has posted its next-turn step; disabling before settle() must keep that step from
    // expanding the presentation or showing the window.
    controller->setEnabled(false, false);
    settle();
    EXPECT_FALSE(controller->presentation().expanded());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(IslandControllerTests, TheOpenHeightFollowsTheContentWhileOpen) {
    controller->setEnabled(true, true);
    settle();
    const double withTasks = controller->presentation().panelHeight();
    // 28 for the neck, 6 rows × 34, then 34 and 56: 322 in all.
    EXPECT_EQ(withTasks, 28 + 6 * 34 + 34 + 56);
    model->updateTasks({}, {}, {}, {}, false);
    QSignalSpy spy(model.get(), &StatusPanelModel::islandContentChanged);
    // Once the model signals that its content changed, the open height is recomputed for zero rows
    // plus the quota height, while the window keeps its size.
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_LT(controller->presentation().panelHeight(), withTasks);
    EXPECT_EQ(controller->presentation().panelHeight(),
              controller->geometry().openHeight(0, IslandCardHeight::quotaHeight(*model)));
    EXPECT_EQ(controller->window()->height(), 28 + 302) << "the window keeps one frame";
}

TEST_F(IslandControllerTests, TheScreenChoiceListsTheScreensAndIgnoresUnknownIds) {
    QSignalSpy changed(screens.get(), &IslandDisplayChoice::displaysChanged);
    const QList<IslandDisplayOption> options = screens->displayOptions();
    // One automatic entry plus one per connected screen.
    ASSERT_EQ(options.size(), 1 + QGuiApplication::screens().size());
    EXPECT_EQ(options.first().title, QStringLiteral("自动（优先主显示器）"));
    EXPECT_EQ(screens->displaySelectionDetail(), QStringLiteral("选择灵动岛显示在哪块屏幕。"));

    // An id that matches no connected screen is dropped, and no signal is sent.
    screens->selectDisplay(QStringLiteral("00000000-0000-0000-0000-00000000BEEF"));
    EXPECT_FALSE(screens->chosenDisplayID().has_value()) << "an id of no connected screen is ignored";
    EXPECT_EQ(changed.count(), 0);

    const QString id = *options[1].id;
    screens->selectDisplay(id);
    EXPECT_EQ(screens->chosenDisplayID(), id);
    EXPECT_EQ(changed.count(), 1);

    // Clearing the choice removes both the id and the name from the store rather than blanking
    // them.
    screens->selectDisplay(std::nullopt);
    DisplaySettings &display = model->displaySettings();
    EXPECT_FALSE(defaults.value(display.islandDisplayID.key()).has_value());
    EXPECT_FALSE(defaults.value(display.islandDisplayName.key()).has_value());

    // A remembered screen that is away: listed, and the island borrows the one it is on.
    display.islandDisplayName.set(QStringLiteral(" Monitor B\n"));
    display.islandDisplayID.set(QStringLiteral("00000000-0000-0000-0000-00000000beef"));
    EXPECT_EQ(screens->displayOptions().last(),
              (IslandDisplayOption{QStringLiteral("00000000-0000-0000-0000-00000000BEEF"),
                                   QStringLiteral("Monitor B（未连接）"), false}));
    EXPECT_TRUE(screens->displaySelectionDetail().startsWith(QStringLiteral("暂用")));
    // With the remembered screen away, the enabled island sits on the primary screen.
    controller->setEnabled(true, false);
    EXPECT_EQ(controller->screen(), QGuiApplication::primaryScreen());
}

// The start-at-login switch the general page needs, always off.
class LoginSwitchOff final : public LaunchAtLoginSwitch {
public:
    bool isEnabled() const override { return false; }
    void setEnabled(bool) override {}
};

TEST_F(IslandControllerTests, TheScreenChosenOnEitherSideShowsOnTheOther) {
    DisplaySettings &display = model->displaySettings();
    display.panelDisplayMode.set(PanelDisplayMode::island);
    LoginSwitchOff login;
    // The page reads the same display settings and screen list as the island, so a choice made on
    // either side reaches the other.
    GeneralSettingsPage page({.display = display,
                              .launchAtLogin = login,
                              .screens = *screens,
                              .store = defaults,
                              .text = AppText{AppLanguage::simplifiedChinese}});
    QWidget *shown = page.pageContent();
    page.pageShown();
    auto *picker = shown->findChild<QComboBox *>(QStringLiteral("islandDisplayPicker"));
    ASSERT_NE(picker, nullptr);
    const QList<IslandDisplayOption> options = screens->displayOptions();
    ASSERT_GE(options.size(), 2);
    const QString id = *options[1].id;

    // Chosen in the island's list: the page's setting says so and the picker shows it.
    QSignalSpy pageSetting(&display.islandDisplayID, &SettingNotifier::changed);
    // Selecting through the screen list writes the setting once and moves the picker to index 1.
    screens->selectDisplay(id);
    EXPECT_EQ(pageSetting.count(), 1);
    EXPECT_EQ(display.islandDisplayID.value(), id);
    EXPECT_EQ(picker->currentIndex(), 1);

    // Chosen through the page's setting: the island's list says so, so the island moves.
    QSignalSpy island(screens.get(), &IslandDisplayChoice::displaysChanged);
    // Clearing the setting directly makes the list signal once and sends the picker back to the
    // automatic entry at index 0.
    display.islandDisplayID.set(std::nullopt);
    EXPECT_EQ(island.count(), 1);
    EXPECT_EQ(screens->chosenDisplayID(), std::nullopt);
    EXPECT_EQ(picker->currentIndex(), 0);
    // pageLeft closes the pageShown call made above.
    page.pageLeft();
}

TEST_F(IslandControllerTests, TheOpenWindowMatchesItsPicture) {
    controller->setEnabled(true, true);
    settle();
    scheduler.advance(1); // the opening movement ends
    // Rendered offscreen at scale 2, so the image is twice the window in each dimension.
    const QImage picture = OffscreenRender::render(*controller->hosting(), 2.0);
    EXPECT_EQ(picture.size(), controller->window()->size() * 2);
    ReferenceImage::expectMatches(picture, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Island/window-open-tasks.png"));
    // Beside the outline the window is clear, so the desktop shows through.
    EXPECT_EQ(qAlpha(picture.pixel(4, picture.height() - 4)), 0);
    // 20 image pixels down at the centre is 10 logical pixels, inside the 28-pixel neck, which is
    // black.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 20), QColor(Qt::black));
}

TEST_F(IslandControllerTests, OpeningAndClosingMoveFrameByFrameAndRestWithoutATimer) {
    controller->setEnabled(true, false);
    scheduler.advance(1); // the card is mounted
    const IslandPresentation &presentation = controller->presentation();
    const QSizeF neck(presentation.neckWidth(), presentation.neckHeight());
    controller->open();
    settle();
    // islandSize is the target the outline is heading for; shownIslandSize is the frame drawn now.
    const QSizeF open = presentation.islandSize();
    ASSERT_EQ(open, QSizeF(presentation.panelWidth(), presentation.panelHeight()));
    EXPECT_EQ(presentation.shownIslandSize(), neck) << "the outline starts from the neck";
    EXPECT_EQ(presentation.contentOpacity(), 0.0);

    // True when both the width and the height lie strictly between the two sizes, whichever of
    // them is larger.
    const auto between = [](QSizeF size, QSizeF from, QSizeF to) {
        return size.width() > std::min(from.width(), to.width()) && size.width() < std::max(from.width(), to.width()) &&
               size.height() > std::min(from.height(), to.height()) &&
               size.height() < std::max(from.height(), to.height());
    };
    scheduler.advance(0.05);
    const QSizeF early = presentation.shownIslandSize();
    EXPECT_TRUE(between(early, neck, open)) << early.width() << " x " << early.height();
    EXPECT_EQ(presentation.contentOpacity(), 0.0) << "the card waits for the outline";
    scheduler.advance(0.1);
    EXPECT_GT(presentation.shownIslandSize().height(), early.height());
    EXPECT_GT(presentation.contentOpacity(), 0.0);
    EXPECT_LT(presentation.contentOpacity(), 1.0);
    // The window's input region already covers where the outline is going.
    EXPECT_GE(controller->window()->mask().boundingRect().height(), int(open.height()) - 1);

    scheduler.advance(1);
    EXPECT_EQ(presentation.shownIslandSize(), open) << "the end state is exact";
    EXPECT_EQ(presentation.contentOpacity(), 1.0);
    EXPECT_EQ(presentation.earsOpacity(), 0.0);
    EXPECT_EQ(scheduler.activeTimerCount(), 0) << "nothing ticks at rest";

    // Closing moves too; opening again within 0.45 s takes over from where the outline is.
    controller->collapse();
    // Collapse starts from the full size. At 0.08 s the outline is shrinking, and reopening then
    // starts from that frame rather than jumping.
    EXPECT_EQ(presentation.shownIslandSize(), open);
    scheduler.advance(0.08);
    const QSizeF closing = presentation.shownIslandSize();
    EXPECT_TRUE(between(closing, open, neck));
    EXPECT_LT(presentation.contentOpacity(), 0.5) << "the card fades out first";
    controller->open();
    settle();
    EXPECT_EQ(presentation.shownIslandSize(), closing);
    scheduler.advance(1);
    EXPECT_TRUE(openShown()) << "the stale 0.45-s step did not touch the new opening";
    EXPECT_EQ(presentation.shownIslandSize(), open);
    EXPECT_EQ(scheduler.activeTimerCount(), 0);

    // An opening closed again before its first frame never moves at all.
    controller->collapse();
    scheduler.advance(1);
    ASSERT_EQ(presentation.shownIslandSize(), neck);
    controller->open();
    controller->collapse();
    settle();
    EXPECT_FALSE(presentation.expanded());
    EXPECT_FALSE(presentation.isMoving());
    EXPECT_EQ(presentation.shownIslandSize(), neck);
}

TEST_F(IslandControllerTests, WithLessMotionTheIslandOpensAndClosesAtOnce) {
    FixedMotionPreference still(true);
    // A fixed preference asking for less motion, set before enabling so the immediate opening
    // already uses it. It must outlive the controller's use of it, which it does here.
    controller->setMotionPreference(&still);
    controller->setEnabled(true, true);
    const IslandPresentation &presentation = controller->presentation();
    // The opening completes inside setEnabled: no settle(), no motion and no timers left.
    EXPECT_TRUE(openShown()) << "no hop to the next turn either";
    EXPECT_EQ(presentation.shownIslandSize(), presentation.islandSize());
    EXPECT_EQ(presentation.contentOpacity(), 1.0);
    EXPECT_FALSE(presentation.isMoving());

    controller->collapse();
    // Collapsing snaps back to the neck at once, with the ears fully shown.
    EXPECT_EQ(presentation.shownIslandSize(), QSizeF(presentation.neckWidth(), presentation.neckHeight()));
    EXPECT_EQ(presentation.earsOpacity(), 1.0);
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
}

} // namespace

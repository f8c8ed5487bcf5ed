/*
 * Tests the settings window controller with Qt widgets under GoogleTest. The fixture's make()
 * builds the real pages over in-memory settings, a manual scheduler and fakes that log what they
 * are asked. It passes the pages to the controller out of order and logs each page's request
 * signals into the shared calls list. Tests show pages, click, type or tab through controls found
 * by object name, then check the active page, the stored page key, the visible rows and the focus
 * rings, and compare grabbed pictures. settle() lets replaced pages be deleted, and TearDown
 * closes the window before dropping the controller.
 */
#include "BrindleApp/InputTools/ScrollReversalPage.h"
#include "BrindleApp/KeepAwake/SleepSettingsPage.h"
#include "BrindleApp/Quota/QuotaSettingsPage.h"
#include "BrindleApp/Settings/AboutSettingsPage.h"
#include "BrindleApp/Settings/AppearanceSettingsPage.h"
#include "BrindleApp/Settings/GeneralSettingsPage.h"
#include "BrindleApp/Settings/SettingsWindowController.h"
#include "BrindleAppTests/InputTools/RecordingInputTools.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Island/IslandTexts.h"
#include "BrindleUI/Views/AppWindow.h"
#include "BrindleUI/Views/SegmentedControl.h"
#include "ManualScheduler.h"
#include "ReferenceImage.h"

#include "BrindleUI/Theme/Theme.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTest>

#include <QSet>
#include <gtest/gtest.h>
#include <map>

namespace {

// A page that writes what the window asks of it into a shared log.
class RecordingEditorPage final : public SettingsPageSource {
public:
    // Keeps the log by reference, so the list must outlive the page; the fixture's placeholders
    // log into a member declared before them.
    RecordingEditorPage(SettingsPage page, QString name, QStringList &log)
        : page_(page), name_(std::move(name)), log_(log) {}
    // view_ is a QPointer: if the view was destroyed elsewhere it reads as null here and the
    // delete does nothing, otherwise the page frees the view it made.
    ~RecordingEditorPage() override { delete view_; }
    SettingsPage settingsPage() const override { return page_; }
    // The window is expected to place the editor's view inset by these margins inside its content
    // container; the last test checks the view's geometry against them.
    QMargins pageMargins() const override { return {8, 2, 8, 16}; }
    // Made on first request and returned unchanged afterwards, so a test can compare page() with
    // view_ to see that the same view is reused after leaving and coming back.
    QWidget *pageContent() override {
        if (!view_) view_ = new QWidget;
        return view_;
    }
    // Each hook appends "<name> <verb>" to the log, so a test can compare the exact order of
    // shown, left and resigned across both editors.
    void pageShown() override { log_ << name_ + " shown"; }
    void pageLeft() override { log_ << name_ + " left"; }
    void windowDeactivated() override { log_ << name_ + " resigned"; }
    // Public so tests can read it; being a QPointer it becomes null if the view is deleted, which
    // is how the tests see whether a view survived.
    QPointer<QWidget> view_;

private:
    SettingsPage page_;
    QString name_;
    QStringList &log_;
};

// The start-at-login switch, writing what it is asked into a shared log.
class FakeLaunchAtLogin final : public LaunchAtLoginSwitch {
public:
    // Writes into the fixture's calls list, so a click on the login switch shows up in the same
    // sequence as the pages' signals.
    explicit FakeLaunchAtLogin(QStringList &log) : log_(log) {}
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool on) override {
        // The bool goes through QString::arg as a number, so turning the switch on logs
        // "setLaunchAtLogin 1".
        log_ << QStringLiteral("setLaunchAtLogin %1").arg(on);
        enabled = on;
    }
    // Starts off, so the first click on the switch turns it on; the picture test sets it on before
    // building the page.
    bool enabled = false;

private:
    QStringList &log_;
};

// The island's screens as the test sets them.
class FakeScreens final : public IslandDisplayChoice {
public:
    explicit FakeScreens(QStringList &log) : log_(log) {}
    // All three getters return the public fields below as they are, so a test edits options or
    // chosen and then emits displaysChanged to make the page reread them.
    QList<IslandDisplayOption> displayOptions() const override { return options; }
    QString displaySelectionDetail() const override { return detail; }
    std::optional<QString> chosenDisplayID() const override { return chosen; }
    void selectDisplay(const std::optional<QString> &id) override {
        // The automatic choice carries no id and is logged as "none".
        log_ << "setIslandDisplay " + id.value_or(QStringLiteral("none"));
        chosen = id;
        // Emits after storing the choice, so the page reads the new chosen id when it rebuilds its
        // picker.
        Q_EMIT displaysChanged();
    }
    QList<IslandDisplayOption> options;
    // Starts with the shared detail text so the general page shows the same detail it would show
    // in the app.
    QString detail = SettingsTexts::islandDisplayDetail();
    std::optional<QString> chosen;

private:
    QStringList &log_;
};

// Holds one window over one in-memory store. Members are built in declaration order, so the store,
// display settings and switches exist before the tools and pages that take them. The controller is
// declared last, so it is destroyed before the pages it points at.
class SettingsWindowControllerTests : public ::testing::Test {
protected:
    // The window with every page: the application's own over fakes, the scroll-reversal page over
    // a tool the test steers, and the two editor pages when given.
    SettingsWindowController &make(AppLanguage language = AppLanguage::simplifiedChinese,
                                   SettingsPageSource *gestures = nullptr, SettingsPageSource *keyMapping = nullptr) {
        // The old controller goes first because it holds pointers to the pages about to be
        // replaced; tests that call make() in a loop rely on this order.
        controller.reset();
        // One AppText per call, so a test can rebuild every page in the other language.
        const AppText text{language};
        // Built over the stored switch, the steerable tool and the manual scheduler, so a test can
        // change permissions and advance time to drive the page's poll.
        scrollPage = std::make_unique<ScrollReversalPage>(
            ScrollReversalPage::Collaborators{*scrollSwitch, scrollTool, defaults, text, scheduler});
        general = std::make_unique<GeneralSettingsPage>(GeneralSettingsPage::Collaborators{
            .display = display, .launchAtLogin = launchAtLogin, .screens = screens, .store = defaults, .text = text});
        sleep = std::make_unique<SleepSettingsPage>(*sleepSwitch, defaults, text);
        quota = std::make_unique<QuotaSettingsPage>(display, defaults, text);
        appearance = std::make_unique<AppearanceSettingsPage>(display, defaults, text);
        about = std::make_unique<AboutSettingsPage>(QStringLiteral("0.1.0"), true, true, defaults, text);
        // Connects any page signal to a lambda that appends the given name to calls. It has no
        // context object, so the connection lasts as long as the sender.
        const auto record = [this](auto *sender, auto signal, const char *name) {
            QObject::connect(sender, signal, [this, name] { calls << QString::fromLatin1(name); });
        };
        record(general.get(), &GeneralSettingsPage::nodeScoresRequested, "openNodeScores");
        record(sleep.get(), &SleepSettingsPage::keepAwakeToggleRequested, "toggleKeepAwake");
        record(sleep.get(), &SleepSettingsPage::displaySleepRequested, "openDisplaySleep");
        record(quota.get(), &QuotaSettingsPage::refreshRequested, "refreshQuota");
        record(quota.get(), &QuotaSettingsPage::resetCalendarRequested, "openResetCalendar");
        record(about.get(), &AboutSettingsPage::updateCheckRequested, "checkUpdates");
        record(about.get(), &AboutSettingsPage::guideRequested, "showOnboarding");
        // Given out of order: the window lists them in theirs.
        const QList<SettingsPageSource *> pages{about.get(),
                                                scrollPage.get(),
                                                general.get(),
                                                gestures ? gestures : &gesturePlaceholder,
                                                keyMapping ? keyMapping : &keyMappingPlaceholder,
                                                sleep.get(),
                                                quota.get(),
                                                appearance.get()};
        // The controller receives the eight sources in the order above and sorts them into its own
        // order.
        controller = std::make_unique<SettingsWindowController>(defaults, text, pages);
        // Recorded after construction because the controller must exist before its signal can be
        // connected.
        record(controller.get(), &SettingsWindowController::quitRequested, "quit");
        return *controller;
    }

    // The document on show: a page's rows, or an editor's own view.
    QWidget *page() const {
        // Pages made of rows are shown inside a scroll area, while editor pages are placed bare;
        // this unwraps the first case and returns the second as it is.
        auto *scroll = qobject_cast<QScrollArea *>(controller->activeContentView());
        return scroll ? scroll->widget() : controller->activeContentView();
    }
    // What the page shows of its kind: the rows of a settings state that do not apply are hidden.
    QList<QWidget *> shown(const QString &name) const {
        // Rows hidden for the current settings remain children of the page. isVisibleTo(page())
        // keeps only those that would show with the page, even when the window itself is hidden.
        QList<QWidget *> widgets = page()->findChildren<QWidget *>(name);
        widgets.removeIf([this](const QWidget *widget) { return !widget->isVisibleTo(page()); });
        return widgets;
    }
    QStringList rowTitles() const {
        QStringList titles;
        // The title comes from the row's "rowTitle" property rather than from a label, so the list
        // does not depend on how the row draws its text.
        for (const QWidget *row : shown(QStringLiteral("settingsRow")))
            titles << row->property("rowTitle").toString();
        return titles;
    }
    template <typename T> T *control(const QString &name) const {
        T *found = page()->findChild<T *>(name);
        // EXPECT rather than ASSERT, since fatal assertions need a void function. A missing name
        // is reported and nullptr is returned.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void clickSegment(const QString &name, int index) {
        auto *segments = control<SegmentedControl>(name);
        // Clicks the centre of the segment's own rect, so the index picks the segment by where it
        // is drawn, as a user would.
        QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(index).center());
    }
    // Lets the pages replaced by a rebuild go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void TearDown() override {
        // Closes a shown window first, so the close runs while the pages and fakes are still
        // alive, then drops the controller and flushes deletions before the fixture's members go.
        if (controller && controller->window()->isVisible()) controller->window()->close();
        controller.reset();
        settle();
    }

    // The store shared by every setting, page and the controller's stored page key; each test
    // starts with it empty.
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    // The display settings over the same store, so a control changing one is visible both here and
    // as a stored string (see panelDisplayMode).
    DisplaySettings display{defaults};
    std::unique_ptr<Setting<bool>> scrollSwitch =
        SettingCodecs::storedSwitch(defaults, QStringLiteral("mouseScrollReversalEnabled"));
    std::unique_ptr<Setting<bool>> sleepSwitch =
        SettingCodecs::storedSwitch(defaults, QStringLiteral("taskSleepEnabled"));
    // Both permissions start granted, and the scroll-reversal tool's switch is the stored setting,
    // so turning the tool on or off is the same as changing the setting.
    RecordingInputTools scrollTool = [this] {
        RecordingInputTools tools;
        tools.permissions = {true, true};
        tools.switches[InputTool::scrollReversal] = scrollSwitch.get();
        return tools;
    }();
    // One log for the pages' signals, the login switch and the screen choice, and for the editors
    // in the editor test, so a test can compare one ordered list.
    QStringList calls;
    FakeLaunchAtLogin launchAtLogin{calls};
    FakeScreens screens{calls};
    // Placeholders log into their own list, so their shown and left calls never reach calls.
    QStringList placeholderLog;
    // Used for the two editor slots when a test passes no editor of its own.
    RecordingEditorPage gesturePlaceholder{SettingsPage::rightClickGesture, QStringLiteral("gestures"), placeholderLog};
    RecordingEditorPage keyMappingPlaceholder{SettingsPage::globalShortcut, QStringLiteral("keys"), placeholderLog};
    std::unique_ptr<ScrollReversalPage> scrollPage;
    std::unique_ptr<GeneralSettingsPage> general;
    std::unique_ptr<SleepSettingsPage> sleep;
    std::unique_ptr<QuotaSettingsPage> quota;
    std::unique_ptr<AppearanceSettingsPage> appearance;
    std::unique_ptr<AboutSettingsPage> about;
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(SettingsWindowControllerTests, TheStoredPageOpensAndAnInvalidOneOpensGeneralWithoutBeingRewritten) {
    // Raw value 5 is the quota page.
    defaults.setValue(SettingsPages::selectedPageKey, qint64(5));
    make().show();
    EXPECT_EQ(controller->activePage(), SettingsPage::quota);
    // The sidebar reports the raw value 5, not a list row; the list also holds section headings.
    EXPECT_EQ(controller->sidebarSelection(), 5);
    EXPECT_EQ(controller->window()->windowTitle(), "额度 — Varnel设置");
    EXPECT_EQ(controller->window()->findChild<QLabel *>(QStringLiteral("settingsTitle"))->text(), "额度");
    // Closed before make() is called again, so the old window is not left open while the
    // controller is replaced.
    controller->window()->close();

    // 9 names no page.
    defaults.setValue(SettingsPages::selectedPageKey, qint64(9));
    make().show();
    EXPECT_EQ(controller->activePage(), SettingsPage::general);
    // The invalid value falls back to the general page, but the key keeps 9 until the user picks a
    // page.
    EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), 9) << "show() does not store the page";

    // A click in the list stores the page it opens; a section heading is no page.
    auto *list = controller->window()->findChild<QListWidget *>(QStringLiteral("settingsPageList"));
    ASSERT_NE(list, nullptr);
    // Eight pages plus two section headings make 10 rows, with the headings at rows 1 and 6.
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->item(1)->text(), "便捷工具");
    EXPECT_EQ(list->item(6)->text(), "应用设置");
    // Row 9 holds the about page, which is stored as raw value 7. Rows and stored values differ
    // because the headings take rows.
    list->setCurrentItem(list->item(9));
    EXPECT_EQ(controller->activePage(), SettingsPage::about);
    EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), 7);
}

TEST_F(SettingsWindowControllerTests, TheWindowListsTheGivenPagesInTheirOrderUnderTheirSections) {
    QStringList log;
    RecordingEditorPage about(SettingsPage::about, QStringLiteral("about"), log);
    RecordingEditorPage keys(SettingsPage::globalShortcut, QStringLiteral("keys"), log);
    RecordingEditorPage general(SettingsPage::general, QStringLiteral("general"), log);
    // A second source with the about id; the log later shows it is never told anything, because
    // the first source with an id wins.
    RecordingEditorPage twice(SettingsPage::about, QStringLiteral("twice"), log);
    defaults.setValue(SettingsPages::selectedPageKey, qint64(5));
    // Given only four sources, the list shows only their pages and only the headings of sections
    // that hold one of them. AppText{} still shows the Chinese titles.
    controller = std::make_unique<SettingsWindowController>(
        defaults, AppText{}, QList<SettingsPageSource *>{&about, &keys, &general, &twice});
    controller->show();
    auto *list = controller->window()->findChild<QListWidget *>(QStringLiteral("settingsPageList"));
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    // Rows 1 and 3 are the two section headings; the duplicate about page adds no row.
    EXPECT_EQ(rows, (QStringList{"通用", "便捷工具", "按键映射", "应用设置", "关于"}));
    EXPECT_EQ(controller->activePage(), SettingsPage::general) << "a stored page not given opens the first";
    EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), 5);

    controller->show(SettingsPage::quota);
    // Asking for a page not given changes nothing: the general page stays on show and is not told
    // it left.
    EXPECT_EQ(controller->activePage(), SettingsPage::general) << "a page not given is not opened";
    controller->show(SettingsPage::about);
    EXPECT_EQ(log, (QStringList{"general shown", "general left", "about shown"})) << "the first of one id is kept";
    controller->window()->close();
    // Reset here because the controller points at the stack pages above, which go out of scope at
    // the end of the test.
    controller.reset();
}

TEST_F(SettingsWindowControllerTests, APageAskedForOpensAndIsStored) {
    make();
    // Each of these pages is opened in turn; the key must follow each time, so showing a page by
    // request stores it.
    for (const SettingsPage page :
         {SettingsPage::rightClickGesture, SettingsPage::globalShortcut, SettingsPage::scrollReversal}) {
        SCOPED_TRACE(SettingsPages::rawValue(page));
        controller->show(page);
        EXPECT_EQ(controller->activePage(), page);
        EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), SettingsPages::rawValue(page));
    }
    EXPECT_TRUE(controller->window()->isVisible());
    // show(page) also shows the window, which has a minimum size of 880 by 620.
    EXPECT_EQ(controller->window()->minimumSize(), QSize(880, 620));
}

TEST_F(SettingsWindowControllerTests, APageIsBuiltOnceAndKeepsItsControlsAsWhatItShowsChanges) {
    make();
    // A status set before the page has been shown must not build it; the check below sees no
    // document.
    quota->setStatus(QStringLiteral("Codex 剩余 62%"));
    EXPECT_EQ(quota->document(), nullptr) << "a page not on show builds nothing";
    controller->show(SettingsPage::quota);
    QWidget *built = page();
    ASSERT_NE(built, nullptr);
    QAbstractButton *countdown = control<QAbstractButton>(QStringLiteral("resetCountdownSwitch"));
    // Reads every row detail label again each time, so it sees the label texts as they are now.
    const auto details = [this] {
        QStringList texts;
        for (const QLabel *label : page()->findChildren<QLabel *>(QStringLiteral("rowDetail")))
            texts << label->text();
        return texts;
    };
    EXPECT_TRUE(details().contains("Codex 剩余 62%"));

    // A new status, a setting changed elsewhere, rows that come and go: the same controls show them.
    quota->setStatus(QStringLiteral("Codex 剩余 40%"));
    EXPECT_TRUE(details().contains("Codex 剩余 40%"));
    display.showsResetCountdown.set(true);
    EXPECT_TRUE(countdown->isChecked());
    // With the other provider only three rows remain.
    display.quotaProvider.set(QuotaProvider::claude);
    EXPECT_EQ(rowTitles(), (QStringList{"额度来源", "当前状态", "显示重置倒计时"}));
    display.quotaProvider.set(QuotaProvider::codex);
    // While the sleep page is on show, the countdown setting changes off page; showing the quota
    // page again must bring the kept switch up to date.
    controller->show(SettingsPage::sleep);
    display.showsResetCountdown.set(false);
    controller->show(SettingsPage::quota);
    // Deletions are flushed before comparing pointers, so a page replaced behind the scenes would
    // show up as a different widget.
    settle();
    EXPECT_EQ(page(), built);
    EXPECT_EQ(page()->findChild<QAbstractButton *>(QStringLiteral("resetCountdownSwitch")), countdown);
    EXPECT_FALSE(countdown->isChecked()) << "a page not on show catches up when shown";
    // Back on the first provider, five rows again.
    EXPECT_EQ(rowTitles().size(), 5);
}

TEST_F(SettingsWindowControllerTests, SpaceOnASwitchKeepsTheFocusWhichTheSwitchShows) {
    make().show(SettingsPage::quota);
    // Waits for the window to be active so keyboard focus, and with it the focus ring, can be
    // drawn.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    auto *countdown = control<QAbstractButton>(QStringLiteral("resetCountdownSwitch"));
    // The ring the focus draws lies on the switch's edge.
    const auto edge = [countdown] { return countdown->grab().toImage().pixelColor(countdown->width() / 2, 1); };
    const QColor unfocused = edge();
    countdown->setFocus(Qt::TabFocusReason);
    const QColor focused = edge();
    // Comparing lightness by more than 40 checks only that the ring is visibly different, not its
    // exact colour.
    EXPECT_GT(std::abs(focused.lightness() - unfocused.lightness()), 40) << "the focus shows";

    // The setting starts off, so the first Space turns it on and the second off. Each press must
    // store the value, keep focus on the switch and keep the ring drawn.
    for (const bool expected : {true, false}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Deletions are flushed so that focus is checked on the widgets that remain.
        settle();
        EXPECT_EQ(display.showsResetCountdown.value(), expected);
        EXPECT_EQ(QApplication::focusWidget(), countdown);
        EXPECT_EQ(countdown->isChecked(), expected);
        EXPECT_EQ(edge(), focused) << "the ring is drawn on and off";
    }
    // Tab moves on to the next control, which the switch shows by losing its ring.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // After Tab, focus is on another control and the edge is back to its unfocused colour.
    EXPECT_NE(QApplication::focusWidget(), countdown);
    EXPECT_EQ(edge(), unfocused);
}

TEST_F(SettingsWindowControllerTests, TheArrowsMoveAFocusedSegmentedControlWhichShowsItsFocus) {
    make().show(SettingsPage::appearance);
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    auto *styles = control<SegmentedControl>(QStringLiteral("batteryStyleSegments"));
    // The control accepts Tab focus, so the keyboard can reach it without the mouse.
    EXPECT_NE(styles->focusPolicy() & Qt::TabFocus, 0) << "Tab reaches it";
    const auto edge = [styles] { return styles->grab().toImage().pixelColor(styles->width() / 2, 0); };
    const QColor unfocused = edge();
    styles->setFocus(Qt::TabFocusReason);
    EXPECT_GT(std::abs(edge().lightness() - unfocused.lightness()), 40) << "the focus shows";
    // Each step is a key and the segment expected after it. Right moves on and stops at the last
    // segment (3); End jumps to 3; Left moves back; Home goes to 0; Up at 0 stays; Down moves to
    // 1.
    const struct {
        Qt::Key key;
        int segment;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_End, 3}, {Qt::Key_Right, 3},
                 {Qt::Key_Left, 2},  {Qt::Key_Home, 0},  {Qt::Key_Up, 0},  {Qt::Key_Down, 1}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(styles->selectedIndex(), step.segment);
        // The selected index is also the index of the stored battery style in
        // BatteryStyles::allCases.
        EXPECT_EQ(display.batteryStyle.value(), BatteryStyles::allCases[size_t(step.segment)]);
        EXPECT_EQ(QApplication::focusWidget(), styles);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab leaves the segmented control for the next one on the page, which then holds focus.
    EXPECT_EQ(QApplication::focusWidget(), control<SegmentedControl>(QStringLiteral("identityStyleSegments")));
    EXPECT_EQ(edge(), unfocused);
}

TEST_F(SettingsWindowControllerTests, EveryTabStopOfTheWindowShowsAFocusRing) {
    // The about page's buttons, and the scroll page's switches and its two trial areas.
    for (const SettingsPage shownPage : {SettingsPage::about, SettingsPage::scrollReversal}) {
        SCOPED_TRACE(SettingsPages::rawValue(shownPage));
        make().show(shownPage);
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        QWidget *window = controller->window();
        // Tab once round the window: every stop draws the ring's colour somewhere in or just round it.
        const QColor ring = Theme::Settings::focusRing();
        // Grabs the stop plus 4 pixels on every side, since a ring may be drawn just outside the
        // widget. It succeeds if any pixel's summed red, green and blue difference from the ring
        // colour is under 30.
        const auto ringed = [&](QWidget *stop) {
            const QRect around = QRect(stop->mapTo(window, QPoint()), stop->size()).adjusted(-4, -4, 4, 4);
            const QImage picture = window->grab(around).toImage();
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    if (std::abs(pixel.red() - ring.red()) + std::abs(pixel.green() - ring.green()) +
                            std::abs(pixel.blue() - ring.blue()) <
                        30)
                        return true;
                }
            return false;
        };
        QSet<QWidget *> seen;
        QStringList stops;
        // Starts the round at the sidebar's hide button so every stop, the sidebar's included, is
        // visited.
        window->findChild<QWidget *>(QStringLiteral("hideSidebarButton"))->setFocus(Qt::TabFocusReason);
        // Tabs at most 40 times and stops at the first stop seen twice, which means the focus has
        // come round the whole window.
        for (int i = 0; i < 40; ++i) {
            QWidget *stop = QApplication::focusWidget();
            ASSERT_NE(stop, nullptr);
            if (seen.contains(stop)) break;
            seen.insert(stop);
            stops << stop->objectName();
            // Lets the focus change repaint before grabbing.
            QCoreApplication::processEvents();
            EXPECT_TRUE(ringed(stop)) << stop->objectName().toStdString() << " shows no focus";
            // A trial area fills its column: its ring runs along its own four edges, none cut off.
            if (stop->objectName() == u"scrollTrialArea") {
                // Grabs the area alone and checks four points, one pixel inside the middle of each
                // edge, against a looser limit of 60. A ring clipped on any side fails one of
                // them.
                const QImage picture = window->grab(QRect(stop->mapTo(window, QPoint()), stop->size())).toImage();
                const int w = picture.width(), h = picture.height();
                for (const QPoint edge :
                     {QPoint(1, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, 1), QPoint(w / 2, h - 2)}) {
                    const QColor pixel = picture.pixelColor(edge);
                    EXPECT_LT(std::abs(pixel.red() - ring.red()) + std::abs(pixel.green() - ring.green()) +
                                  std::abs(pixel.blue() - ring.blue()),
                              60)
                        << edge.x() << "," << edge.y() << " " << pixel.name().toStdString();
                }
            }
            QTest::keyClick(stop, Qt::Key_Tab);
        }
        // Each of the sidebar's three controls must be reached by Tab, and the message lists the
        // stops in the order they were reached.
        for (const char *name : {"hideSidebarButton", "settingsPageList", "quitButton"})
            EXPECT_TRUE(stops.contains(QLatin1String(name)))
                << name << " is no Tab stop: " << stops.join(u' ').toStdString();
        if (shownPage == SettingsPage::scrollReversal) {
            // Both trial areas take focus, each once.
            EXPECT_EQ(stops.count(QStringLiteral("scrollTrialArea")), 2) << stops.join(u' ').toStdString();
        }
        controller->window()->close();
    }
}

// One Space too many on the way in must not quit: the page's controls come before the sidebar's
// buttons, also controls the page makes later (a new rule's cells, say).
TEST_F(SettingsWindowControllerTests, TabGoesFromThePageListToThePageAndOnlyThenToTheSidebarsButtons) {
    for (const SettingsPage shownPage :
         {SettingsPage::general, SettingsPage::scrollReversal, SettingsPage::quota, SettingsPage::about}) {
        SCOPED_TRACE(SettingsPages::rawValue(shownPage));
        make().show(shownPage);
        QWidget *window = controller->window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto *list = window->findChild<QListWidget *>(QStringLiteral("settingsPageList"));
        // The page list holds keyboard focus when the window opens.
        EXPECT_EQ(QApplication::focusWidget(), list) << "the window opens with the keys on its page list";
        // A button added after the page was built must still fall between the page list and the
        // sidebar buttons in tab order.
        auto *later = new QPushButton(QStringLiteral("later"), page());
        later->setObjectName(QStringLiteral("addedLater"));
        later->show();
        // Tabbing starts from the page list.
        list->setFocus(Qt::TabFocusReason);
        QStringList stops;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *stop = QApplication::focusWidget();
            ASSERT_NE(stop, nullptr);
            if (stop == list) break;
            // Any stop inside the page is named "page", and repeats are merged, so the result is
            // the order of whole groups whatever the page holds.
            const QString name = page()->isAncestorOf(stop) ? QStringLiteral("page") : stop->objectName();
            if (stops.isEmpty() || stops.last() != name) stops << name;
        }
        // The page first, then the quit button, then the hide button; the next Tab returns to the
        // list and ends the loop.
        EXPECT_EQ(stops, (QStringList{"page", "quitButton", "hideSidebarButton"}));
        // Deleted before the window closes, so the next make() starts without it.
        delete later;
        controller->window()->close();
    }
}

TEST_F(SettingsWindowControllerTests, EachPageShowsTheRowsItsSettingsCallFor) {
    struct Case {
        const char *name;
        SettingsPage page;
        PanelDisplayMode mode;
        bool dual;
        QuotaProvider provider;
        QStringList rows;
    };
    // The general cases vary the display mode and dual setting; the quota cases vary the provider.
    const Case cases[] = {
        {"menu bar",
         SettingsPage::general,
         PanelDisplayMode::menuBar,
         true,
         QuotaProvider::codex,
         {"登录时启动", "显示入口", "节点评分"}},
        {"island, one provider",
         SettingsPage::general,
         PanelDisplayMode::island,
         false,
         QuotaProvider::codex,
         {"登录时启动", "显示入口", "灵动岛显示器", "灵动岛内容", "节点评分"}},
        {"island, both",
         SettingsPage::general,
         PanelDisplayMode::island,
         true,
         QuotaProvider::codex,
         {"登录时启动", "显示入口", "灵动岛显示器", "灵动岛内容", "双持方位", "节点评分"}},
        {"Codex",
         SettingsPage::quota,
         PanelDisplayMode::menuBar,
         false,
         QuotaProvider::codex,
         {"额度来源", "当前状态", "显示重置倒计时", "显示 Codex 重置预告", "重置日历 · ORVANA"}},
        {"Claude",
         SettingsPage::quota,
         PanelDisplayMode::menuBar,
         false,
         QuotaProvider::claude,
         {"额度来源", "当前状态", "显示重置倒计时"}},
    };
    // One window for all cases: each case sets the stored settings and then shows its page, so the
    // rows also follow changes made on another page.
    make();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        display.panelDisplayMode.set(c.mode);
        display.islandDual.set(c.dual);
        display.quotaProvider.set(c.provider);
        controller->show(c.page);
        settle();
        EXPECT_EQ(rowTitles(), c.rows);
        // Rows are divided by separators, one fewer than the rows (two fewer for the five-row
        // quota case). Five quota rows give 3 separators and the three-row case gives 2.
        EXPECT_EQ(shown(QStringLiteral("rowSeparator")).size(),
                  c.page == SettingsPage::quota && c.provider == QuotaProvider::codex ? c.rows.size() - 2
                                                                                      : c.rows.size() - 1);
    }
}

TEST_F(SettingsWindowControllerTests, TheGeneralPageLosesTheIslandRowsWhenTheMenuBarIsChosen) {
    display.panelDisplayMode.set(PanelDisplayMode::island);
    display.islandDual.set(true);
    make().show(SettingsPage::general);
    // Island mode with both providers shows six rows.
    EXPECT_EQ(rowTitles().size(), 6);

    // Segment 1 is the menu bar, which removes the island rows.
    clickSegment(QStringLiteral("displayModeSegments"), 1);
    settle();
    EXPECT_EQ(display.panelDisplayMode.value(), PanelDisplayMode::menuBar) << "stored, for its owner to follow";
    // The choice is stored as the string "menuBar" under "panelDisplayMode".
    EXPECT_EQ(defaults.string(QStringLiteral("panelDisplayMode")), "menuBar");
    EXPECT_EQ(rowTitles(), (QStringList{"登录时启动", "显示入口", "节点评分"}));

    // Back to island mode; settle lets the island rows be rebuilt before their segments are
    // clicked.
    clickSegment(QStringLiteral("displayModeSegments"), 0);
    settle();
    // Segment 1 of the left-hand choice selects QuotaProvider::claude.
    clickSegment(QStringLiteral("islandDualLeftSegments"), 1);
    EXPECT_EQ(display.islandDualLeft.value(), QuotaProvider::claude);
    // Segment 0 turns the dual setting off, removing one row, so five rows remain.
    clickSegment(QStringLiteral("islandDualSegments"), 0);
    settle();
    EXPECT_FALSE(display.islandDual.value());
    EXPECT_EQ(rowTitles().size(), 5);
}

TEST_F(SettingsWindowControllerTests, TheScreenPickerChoosesOnlyAvailableScreensAndAutomaticAsNone) {
    display.panelDisplayMode.set(PanelDisplayMode::island);
    // The automatic option has no id; B is listed but cannot be chosen.
    screens.options = {{std::nullopt, QStringLiteral("自动"), true},
                       {QStringLiteral("A"), QStringLiteral("DP-1"), true},
                       {QStringLiteral("B"), QStringLiteral("HDMI-1（未连接）"), false}};
    make().show(SettingsPage::general);
    auto *picker = control<QComboBox>(QStringLiteral("islandDisplayPicker"));
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->currentIndex(), 0) << "no chosen screen selects the automatic option";
    // The disabled option is kept in the list but cannot be selected, through its model item.
    EXPECT_FALSE(qobject_cast<QStandardItemModel *>(picker->model())->item(2)->isEnabled());

    // The activated signal is emitted directly, as if the user had picked the row, which bypasses
    // the item being disabled.
    Q_EMIT picker->activated(2);
    EXPECT_TRUE(calls.isEmpty()) << "a disabled screen cannot be chosen";
    // Choosing A stores it through the fake, which emits displaysChanged; the picker is looked up
    // again afterwards because the page may have rebuilt it.
    Q_EMIT picker->activated(1);
    settle();
    EXPECT_EQ(control<QComboBox>(QStringLiteral("islandDisplayPicker"))->currentIndex(), 1);
    Q_EMIT control<QComboBox>(QStringLiteral("islandDisplayPicker"))->activated(0);
    settle();
    EXPECT_EQ(calls, (QStringList{"setIslandDisplay A", "setIslandDisplay none"}));

    // A screen plugged in shows at once; a chosen screen gone selects the automatic option.
    screens.options << IslandDisplayOption{QStringLiteral("C"), QStringLiteral("Studio Display"), true};
    screens.chosen = QStringLiteral("gone");
    Q_EMIT screens.displaysChanged();
    EXPECT_EQ(control<QComboBox>(QStringLiteral("islandDisplayPicker"))->count(), 4);
    // An unknown chosen id selects the automatic option.
    EXPECT_EQ(control<QComboBox>(QStringLiteral("islandDisplayPicker"))->currentIndex(), 0);
}

TEST_F(SettingsWindowControllerTests, ControlsReachTheirSettingsAndOwners) {
    make();

    controller->show(SettingsPage::general);
    control<QAbstractButton>(QStringLiteral("launchAtLoginSwitch"))->click();
    control<QPushButton>(QStringLiteral("openNodeScoresButton"))->click();

    controller->show(SettingsPage::sleep);
    EXPECT_EQ(control<QPushButton>(QStringLiteral("toggleManualSleepButton"))->text(), "开启…");
    // This click only asks the owner; the page changes when the setting and status change below.
    control<QPushButton>(QStringLiteral("toggleManualSleepButton"))->click();
    // Keep-awake came on (its owner asked and stored it): the page follows.
    sleepSwitch->set(true);
    sleep->setStatus(QStringLiteral("合盖后继续运行"));
    settle();
    // The button text follows the stored keep-awake setting, not the click.
    EXPECT_EQ(control<QPushButton>(QStringLiteral("toggleManualSleepButton"))->text(), "关闭");
    control<QPushButton>(QStringLiteral("openDisplaySleepButton"))->click();

    controller->show(SettingsPage::quota);
    control<QPushButton>(QStringLiteral("refreshQuotaButton"))->click();
    control<QPushButton>(QStringLiteral("openResetCalendarButton"))->click();
    // Setting switches are stored directly, with no signal to an owner.
    control<QAbstractButton>(QStringLiteral("resetForecastSwitch"))->click();
    EXPECT_TRUE(display.showsResetForecast.value());
    clickSegment(QStringLiteral("quotaProviderSegments"), 1);
    EXPECT_EQ(display.quotaProvider.value(), QuotaProvider::claude);

    controller->show(SettingsPage::appearance);
    // Segment 3 of the battery styles is BatteryStyles::allCases[3]; identity segment 2 is
    // StatusIdentityModes::allCases[2].
    clickSegment(QStringLiteral("batteryStyleSegments"), 3);
    EXPECT_EQ(display.batteryStyle.value(), BatteryStyles::allCases[3]);
    clickSegment(QStringLiteral("identityStyleSegments"), 2);
    EXPECT_EQ(display.identityMode.value(), StatusIdentityModes::allCases[2]);

    controller->show(SettingsPage::about);
    control<QPushButton>(QStringLiteral("checkUpdatesButton"))->click();
    control<QPushButton>(QStringLiteral("showOnboardingButton"))->click();

    controller->window()->findChild<QPushButton *>(QStringLiteral("quitButton"))->click();
    controller->window()->close();
    // Each request in click order, ending with the quit button. Settings changed directly add no
    // entry.
    EXPECT_EQ(calls, (QStringList{"setLaunchAtLogin 1", "openNodeScores", "toggleKeepAwake", "openDisplaySleep",
                                  "refreshQuota", "openResetCalendar", "checkUpdates", "showOnboarding", "quit"}));
    EXPECT_EQ(controller->activePage(), std::nullopt) << "a closed window has no page on show";
}

TEST_F(SettingsWindowControllerTests, TheScrollPageFollowsTheToolAndItsSwitchTheStoredSetting) {
    make();
    // Set before the page is shown, so the page is built seeing neither permission.
    scrollTool.permissions = {false, false};
    controller->show(SettingsPage::scrollReversal);
    QCheckBox *toggle = scrollPage->enabledButton();
    EXPECT_FALSE(toggle->isChecked());
    auto *check = control<QPushButton>(QStringLiteral("checkScrollPermissionButton"));
    EXPECT_EQ(check->text(), "授权方法");
    check->click();
    // With rights missing, the button opens the rights help on the tool.
    EXPECT_EQ(scrollTool.calls, QStringList{"showRightsHelp"});

    // The rights arrive: the poll, every 2 s while the page is on show, rebuilds the page.
    scrollTool.permissions = {true, true};
    scheduler.advance(2.0);
    settle();
    EXPECT_EQ(control<QPushButton>(QStringLiteral("checkScrollPermissionButton"))->text(), "检查权限");

    QTest::mouseClick(toggle, Qt::LeftButton);
    settle();
    EXPECT_TRUE(toggle->isChecked());
    // Turning the switch on reaches the tool, which logs "scrollReversal 1".
    EXPECT_EQ(scrollTool.calls.last(), "scrollReversal 1");
    EXPECT_EQ(control<QPushButton>(QStringLiteral("checkScrollPermissionButton"))->text(), "重新检查");
    control<QPushButton>(QStringLiteral("checkScrollPermissionButton"))->click();
    // With rights granted and the tool on, the same button asks the tool to start.
    EXPECT_EQ(scrollTool.calls.last(), "startPermitted");

    // The setting changed elsewhere: the switch follows it at once.
    scrollSwitch->set(false);
    EXPECT_FALSE(toggle->isChecked());

    // The one switch is kept across leaving the page and coming back.
    controller->show(SettingsPage::general);
    settle();
    controller->show(SettingsPage::scrollReversal);
    settle();
    // The page's switch must be the same object after leaving and coming back.
    ASSERT_EQ(scrollPage->enabledButton(), toggle);
    EXPECT_TRUE(page()->isAncestorOf(toggle));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(scrollTool.calls.last(), "scrollReversal 1");

    // Off show, the page asks nothing.
    controller->show(SettingsPage::general);
    // Leaving the page stops its poll, so the scheduler holds no timers.
    EXPECT_EQ(scheduler.activeTimerCount(), 0) << "no poll while the page is not on show";
}

TEST_F(SettingsWindowControllerTests, InEnglishOnlyTheScrollSwitchsDetailIsEnglish) {
    make(AppLanguage::english).show(SettingsPage::scrollReversal);
    QStringList details;
    for (const QLabel *label : page()->findChildren<QLabel *>(QStringLiteral("rowDetail")))
        details << label->text();
    // Only the switch detail has an English form; the status detail stays in Chinese.
    EXPECT_EQ(details, (QStringList{"Reverse external mouse-wheel direction. Reading /dev/input and writing "
                                    "/dev/uinput are required when enabled.",
                                    "已授权，滚轮反转未启用。"}));
    // The window title stays in Chinese in English mode.
    EXPECT_EQ(controller->window()->windowTitle(), "鼠标滚轮 — Varnel设置");
}

TEST_F(SettingsWindowControllerTests, TheTrialAreaKeepsItsOwnHeightInsideItsCard) {
    make().show(SettingsPage::scrollReversal);
    settle();
    const QList<QPlainTextEdit *> areas = page()->findChildren<QPlainTextEdit *>(QStringLiteral("scrollTrialArea"));
    ASSERT_EQ(areas.size(), 2);
    // The two columns' container: 170 high, its columns 12 below its top, not pushed down by the
    // height the card gives its setting rows.
    const QWidget *container = areas[0]->parentWidget()->parentWidget();
    EXPECT_EQ(container->height(), 170);
    // The column starts 12 pixels below the container's top.
    EXPECT_EQ(areas[0]->parentWidget()->y(), 12);
    EXPECT_EQ(container->parentWidget()->height(), 170) << "the card is as tall as the area";
}

TEST_F(SettingsWindowControllerTests, RowsShrinkBackWhenTheWindowWidens) {
    // A window manager may show the window narrower first and widen it afterwards: the rows then
    // take the height their one-line details need at the final width, not the wrapped one.
    make().show(SettingsPage::sleep);
    AppWindow *window = controller->window();
    // Runs events four times so that a new width reaches the row layouts through their posted
    // requests before the heights are read.
    const auto rowHeights = [this] {
        // A changed minimum reaches the page's layout through a few posted layout requests.
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
        QList<int> heights;
        for (const QWidget *row : page()->findChildren<QWidget *>(QStringLiteral("settingsRow")))
            heights << row->height();
        return heights;
    };
    const QList<int> natural = rowHeights();
    // The sleep page has two rows.
    ASSERT_EQ(natural.size(), 2);
    EXPECT_EQ(natural[0], natural[1]) << "rows of the same make are equally tall in any card";
    // The minimum size is lowered first, otherwise the window could not be narrowed to 360.
    window->setMinimumSize(200, 200);
    window->resize(360, window->height());
    const QList<int> narrow = rowHeights();
    // At 360 wide the second row's detail wraps and the row grows.
    EXPECT_GT(narrow[1], natural[1]) << "at this width the detail wraps";
    window->resize(SettingsWindowController::minimumWidth, window->height());
    // Widening back to the minimum width must return both rows to their first heights, not the
    // wrapped ones.
    EXPECT_EQ(rowHeights(), natural);
}

TEST_F(SettingsWindowControllerTests, HidingTheSidebarMovesTheTitleAndFocusesTheRevealButton) {
    make().show();
    QWidget *window = controller->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *title = window->findChild<QLabel *>(QStringLiteral("settingsTitle"));
    const int expandedX = title->mapTo(window, QPoint()).x();
    // The hide button must hide the sidebar, show the reveal button and move focus to it, so the
    // keyboard is not left on a hidden widget.
    window->findChild<QPushButton *>(QStringLiteral("hideSidebarButton"))->click();
    EXPECT_FALSE(controller->isSidebarVisible());
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("sidebar"))->isVisible());
    auto *reveal = window->findChild<QPushButton *>(QStringLiteral("revealSidebarButton"));
    EXPECT_TRUE(reveal->isVisible());
    EXPECT_TRUE(reveal->hasFocus());
    // With the sidebar hidden, the title starts 22 + 12 pixels to the right of the reveal button's
    // left edge, which is left of where it was.
    EXPECT_EQ(title->mapTo(window, QPoint()).x(), reveal->mapTo(window, QPoint()).x() + 22 + 12);
    EXPECT_LT(title->mapTo(window, QPoint()).x(), expandedX);

    reveal->click();
    EXPECT_TRUE(controller->isSidebarVisible());
    // Revealing gives focus back to the page list and returns the title to its first position.
    EXPECT_TRUE(window->findChild<QListWidget *>(QStringLiteral("settingsPageList"))->hasFocus());
    EXPECT_EQ(title->mapTo(window, QPoint()).x(), expandedX);
}

// Pictures.

TEST_F(SettingsWindowControllerTests, TheRuleEditorsAreEmbeddedKeptAndToldWhenTheirPageComesAndGoes) {
    // Both editors log into calls, so their hooks appear in one sequence.
    RecordingEditorPage gestures(SettingsPage::rightClickGesture, QStringLiteral("gestures"), calls);
    RecordingEditorPage keyMapping(SettingsPage::globalShortcut, QStringLiteral("keys"), calls);
    make(AppLanguage::simplifiedChinese, &gestures, &keyMapping);

    controller->show(SettingsPage::rightClickGesture);
    // An editor's view is placed directly, not inside a scroll area, so page() returns the view
    // itself.
    ASSERT_EQ(page(), gestures.view_);
    EXPECT_TRUE(gestures.view_->isVisible());
    EXPECT_EQ(calls, QStringList{"gestures shown"});
    // Placed without a scroll view, 8 in from the sides, 2 from the top and 16 from the bottom.
    const QWidget *container = controller->window()->findChild<QWidget *>(QStringLiteral("contentContainer"));
    EXPECT_EQ(gestures.view_->parentWidget(), container);
    // Activating the layout before reading geometry makes the view's rect reflect the margins 8,
    // 2, 8 and 16.
    container->layout()->activate();
    EXPECT_EQ(gestures.view_->geometry(), container->rect().adjusted(8, 2, -8, -16));

    calls.clear();
    controller->show(SettingsPage::rightClickGesture);
    // Asking again for the page already on show tells the editor nothing.
    EXPECT_TRUE(calls.isEmpty()) << "selecting the page on show repeats no step";

    controller->show(SettingsPage::globalShortcut);
    EXPECT_EQ(calls, (QStringList{"gestures left", "keys shown"}));
    settle();
    // After the deferred deletes run, the left view still exists but is hidden.
    ASSERT_TRUE(gestures.view_) << "a page left is kept for its next showing";
    EXPECT_FALSE(gestures.view_->isVisible());

    calls.clear();
    // A WindowDeactivate sent to the window reaches each editor in window order, the one not on
    // show included.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(controller->window(), &deactivate);
    EXPECT_EQ(calls, (QStringList{"gestures resigned", "keys resigned"}));

    calls.clear();
    // Showing the general page tells the keys editor it left; the general page logs nothing, and
    // closing then adds nothing.
    controller->show(SettingsPage::general);
    controller->window()->close();
    EXPECT_EQ(calls, (QStringList{"keys left"}));

    calls.clear();
    // Closing while an editor is on show tells it that it left, as leaving its page does.
    controller->show(SettingsPage::rightClickGesture);
    controller->window()->close();
    EXPECT_EQ(calls, (QStringList{"gestures shown", "gestures left"}));
    controller->show(SettingsPage::rightClickGesture);
    EXPECT_EQ(page(), gestures.view_) << "the same view again";

    // The window goes first; the editors' views survive it.
    controller->window()->close();
    controller.reset();
    settle();
    EXPECT_TRUE(gestures.view_);
    EXPECT_TRUE(keyMapping.view_);
}

TEST(AboutSettingsPageTests, ABuildThatNeverUpdatesSaysSoUnderTheCheckButton) {
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        InMemorySettingsStore store;
        // The page is built alone, with no window: pageContent builds it and pageShown fills it,
        // and then document() is searched for labels.
        AboutSettingsPage page(QStringLiteral("0.1.0"), true, offered, store, AppText{AppLanguage::english});
        page.pageContent();
        page.pageShown();
        QStringList texts;
        for (const QLabel *label : page.document()->findChildren<QLabel *>())
            texts.append(label->text());
        // The two details are found in their Chinese form even though the page is built with
        // English texts.
        EXPECT_EQ(texts.contains(QStringLiteral("查看当前版本与可用更新。")), offered);
        EXPECT_EQ(texts.contains(QStringLiteral("此版本构建时未设置更新签名公钥，不会检查或安装更新。")), !offered);
    }
}

TEST_F(SettingsWindowControllerTests, EachPageLooksAsItsReferencePictureInBothLanguages) {
    // Every switch and choice is set so that each page shows all its rows in a fixed state before
    // being drawn.
    launchAtLogin.enabled = true;
    screens.options = {{std::nullopt, IslandTexts::automaticDisplay(), true},
                       {QStringLiteral("A"), QStringLiteral("DP-1"), true}};
    display.panelDisplayMode.set(PanelDisplayMode::island);
    display.islandDual.set(true);
    display.showsResetCountdown.set(true);
    display.showsResetForecast.set(true);
    display.batteryStyle.set(BatteryStyles::allCases[2]);
    // The English interface differs only where a text has an English form.
    const struct {
        SettingsPage page;
        const char *chinese;
        const char *english;
    } pages[] = {
        {SettingsPage::general, "general.png", "general.png"},
        {SettingsPage::scrollReversal, "scroll-reversal.png", "scroll-reversal-en.png"},
        {SettingsPage::rightClickGesture, "gestures.png", "gestures.png"},
        {SettingsPage::sleep, "sleep.png", "sleep.png"},
        {SettingsPage::quota, "quota.png", "quota.png"},
        {SettingsPage::appearance, "appearance.png", "appearance.png"},
        {SettingsPage::about, "about.png", "about.png"},
    };
    for (const AppLanguage language : {AppLanguage::simplifiedChinese, AppLanguage::english}) {
        // The statuses are set after make() and before each page is shown, so the pictures include
        // them.
        make(language);
        quota->setStatus(QStringLiteral("Codex 剩余 62%，3 小时 10 分后重置"));
        sleep->setStatus(QStringLiteral("合盖后继续运行，直到手动关闭或退出Varnel。"));
        for (const auto &c : pages) {
            const QString file = QString::fromLatin1(language == AppLanguage::english ? c.english : c.chinese);
            SCOPED_TRACE(file.toStdString());
            controller->show(c.page);
            settle();
            // Laid out as the running app would have it by now: a text set after the page was built
            // (the quota status) grows its row only when the layouts have had their turn.
            for (int pass = 0; pass < 4; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QImage picture = controller->window()->grab().toImage();
            // Compares the grab with the stored reference file and writes the actual picture to
            // the temp directory under a brindle-settings- prefix.
            ReferenceImage::expectMatches(picture, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Settings/") + file,
                                          QDir::tempPath() + QStringLiteral("/brindle-settings-") + file);
            // The light look holds whatever the desktop: the window's background is light grey.
            EXPECT_EQ(picture.pixelColor(picture.width() - 4, picture.height() - 4).lightness(), 236);
        }
        // Closed before the next language's make(), which replaces the controller.
        controller->window()->close();
    }
}

} // namespace

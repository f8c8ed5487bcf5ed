#include "BrindleApp/InputTools/ScrollReversalPage.h"
#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleApp/Settings/Pages/StateSettingsPage.h"
#include "BrindleApp/Settings/SettingsWindowController.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleUI/Views/AppWindow.h"
#include "BrindleUI/Views/SegmentedControl.h"
#include "ManualScheduler.h"
#include "ReferenceImage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// A page that writes what the window asks of it into a shared log.
class RecordingEditorPage final : public SettingsPageSource {
public:
    RecordingEditorPage(SettingsPage page, QString name, QStringList &log)
        : page_(page), name_(std::move(name)), log_(log) {}
    ~RecordingEditorPage() override { delete view_; }
    SettingsPage settingsPage() const override { return page_; }
    QMargins pageMargins() const override { return {8, 2, 8, 16}; }
    QWidget *embeddedContentView() override {
        if (!view_) view_ = new QWidget;
        return view_;
    }
    void pageShown() override { log_ << name_ + " shown"; }
    void pageLeft() override { log_ << name_ + " left"; }
    void windowDeactivated() override { log_ << name_ + " resigned"; }
    QPointer<QWidget> view_;

private:
    SettingsPage page_;
    QString name_;
    QStringList &log_;
};

// A provider over a state the test changes, counting how often it is asked.
struct StateSource {
    SettingsState state;
    int calls = 0;
    std::function<SettingsState()> provider() {
        return [this] {
            ++calls;
            return state;
        };
    }
};

class SettingsWindowControllerTests : public ::testing::Test {
protected:
    // The window with the application's own pages drawn from `source`, the scroll-reversal page
    // over a tool the test steers, and the two editor pages when given.
    SettingsWindowController &make(AppLanguage language = AppLanguage::simplifiedChinese,
                                   SettingsPageSource *gestures = nullptr, SettingsPageSource *keyMapping = nullptr) {
        controller.reset();
        statePages.clear();
        ScrollReversalTool scroll;
        scroll.isTrusted = [this] { return trusted; };
        scroll.isRunning = [this] { return running; };
        scroll.setEnabled = [this](bool on) {
            scrollSwitch->set(on);
            calls << QStringLiteral("scrollReversal %1").arg(on);
        };
        scroll.startIfPermitted = [this] { calls << "startIfPermitted"; };
        scroll.requestTrust = [this] { calls << "requestTrust"; };
        scrollPage = std::make_unique<ScrollReversalPage>(*scrollSwitch, std::move(scroll), defaults, AppText{language},
                                                          scheduler);
        QList<SettingsPageSource *> pages{scrollPage.get()};
        for (const SettingsPage page : {SettingsPage::about, SettingsPage::appearance, SettingsPage::quota,
                                        SettingsPage::sleep, SettingsPage::general}) {
            statePages[page] =
                std::make_unique<StateSettingsPage>(page, defaults, AppText{language}, source.provider(), actions);
            pages << statePages[page].get();
        }
        pages << (gestures ? gestures : &gesturePlaceholder) << (keyMapping ? keyMapping : &keyMappingPlaceholder);
        controller = std::make_unique<SettingsWindowController>(defaults, AppText{language}, pages);
        QObject::connect(controller.get(), &SettingsWindowController::quitRequested, [this] { calls << "quit"; });
        return *controller;
    }
    // What the state pages show changed: the one on show is drawn again.
    void refreshPages() {
        for (auto &[page, source] : statePages)
            source->refresh();
        scrollPage->refresh();
    }
    std::optional<SettingsState> renderedState() const {
        return controller->activePage() && statePages.count(*controller->activePage())
                   ? statePages.at(*controller->activePage())->renderedState()
                   : std::nullopt;
    }

    // Actions that write into `calls`.
    SettingsActions recordingActions(bool withGuide = true) {
        SettingsActions actions;
        actions.setLaunchAtLogin = [this](bool on) { calls << QStringLiteral("setLaunchAtLogin %1").arg(on); };
        actions.setDisplayMode = [this](int index) {
            calls << QStringLiteral("setDisplayMode %1").arg(index);
            source.state.displayModeIndex = index == 0 ? 0 : 1;
        };
        actions.setIslandDisplay = [this](const std::optional<QString> &id) {
            calls << "setIslandDisplay " + id.value_or(QStringLiteral("none"));
        };
        actions.setManualSleep = [this](bool on) { calls << QStringLiteral("setManualSleep %1").arg(on); };
        actions.setBatteryStyle = [this](int index) { calls << QStringLiteral("setBatteryStyle %1").arg(index); };
        actions.refreshQuota = [this] { calls << "refreshQuota"; };
        actions.openNodeScores = [this] { calls << "openNodeScores"; };
        actions.checkUpdates = [this] { calls << "checkUpdates"; };
        actions.openResetCalendar = [this] { calls << "openResetCalendar"; };
        actions.openDisplaySleep = [this] { calls << "openDisplaySleep"; };
        if (withGuide) actions.showOnboarding = [this] { calls << "showOnboarding"; };
        return actions;
    }

    // The document on show: a page's rows, or an editor's own view.
    QWidget *page() const {
        auto *scroll = qobject_cast<QScrollArea *>(controller->activeContentView());
        return scroll ? scroll->widget() : controller->activeContentView();
    }
    QStringList rowTitles() const {
        QStringList titles;
        for (const QWidget *row : page()->findChildren<QWidget *>(QStringLiteral("settingsRow")))
            titles << row->property("rowTitle").toString();
        return titles;
    }
    template <typename T> T *control(const QString &name) const {
        T *found = page()->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void clickSegment(int tag, int index) {
        auto *segments = control<SegmentedControl>(QStringLiteral("segments%1").arg(tag));
        QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(index).center());
    }
    // Lets the pages replaced by a rebuild go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void TearDown() override {
        if (controller && controller->window()->isVisible()) controller->window()->close();
        controller.reset();
        settle();
    }

    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<Setting<bool>> scrollSwitch =
        SettingCodecs::storedSwitch(defaults, QStringLiteral("mouseScrollReversalEnabled"));
    bool trusted = true;
    bool running = false;
    QStringList calls;
    StateSource source;
    SettingsActions actions = recordingActions();
    QStringList placeholderLog;
    RecordingEditorPage gesturePlaceholder{SettingsPage::rightClickGesture, QStringLiteral("gestures"), placeholderLog};
    RecordingEditorPage keyMappingPlaceholder{SettingsPage::globalShortcut, QStringLiteral("keys"), placeholderLog};
    std::unique_ptr<ScrollReversalPage> scrollPage;
    std::map<SettingsPage, std::unique_ptr<StateSettingsPage>> statePages;
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(SettingsWindowControllerTests, TheStoredPageOpensAndAnInvalidOneOpensGeneralWithoutBeingRewritten) {
    defaults.setValue(SettingsPages::selectedPageKey, qint64(5));
    make().show();
    EXPECT_EQ(controller->activePage(), SettingsPage::quota);
    EXPECT_EQ(controller->sidebarSelection(), 5);
    EXPECT_EQ(controller->window()->windowTitle(), "额度 — Varnel设置");
    EXPECT_EQ(controller->window()->findChild<QLabel *>(QStringLiteral("settingsTitle"))->text(), "额度");
    controller->window()->close();

    defaults.setValue(SettingsPages::selectedPageKey, qint64(9));
    make().show();
    EXPECT_EQ(controller->activePage(), SettingsPage::general);
    EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), 9) << "show() does not store the page";

    // A click in the list stores the page it opens; a section heading is no page.
    auto *list = controller->window()->findChild<QListWidget *>(QStringLiteral("settingsPageList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->item(1)->text(), "便捷工具");
    EXPECT_EQ(list->item(6)->text(), "应用设置");
    list->setCurrentItem(list->item(9));
    EXPECT_EQ(controller->activePage(), SettingsPage::about);
    EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), 7);
}

TEST_F(SettingsWindowControllerTests, TheWindowListsTheGivenPagesInTheirOrderUnderTheirSections) {
    QStringList log;
    RecordingEditorPage about(SettingsPage::about, QStringLiteral("about"), log);
    RecordingEditorPage keys(SettingsPage::globalShortcut, QStringLiteral("keys"), log);
    RecordingEditorPage general(SettingsPage::general, QStringLiteral("general"), log);
    RecordingEditorPage twice(SettingsPage::about, QStringLiteral("twice"), log);
    defaults.setValue(SettingsPages::selectedPageKey, qint64(5));
    controller = std::make_unique<SettingsWindowController>(
        defaults, AppText{}, QList<SettingsPageSource *>{&about, &keys, &general, &twice});
    controller->show();
    auto *list = controller->window()->findChild<QListWidget *>(QStringLiteral("settingsPageList"));
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    EXPECT_EQ(rows, (QStringList{"通用", "便捷工具", "按键映射", "应用设置", "关于"}));
    EXPECT_EQ(controller->activePage(), SettingsPage::general) << "a stored page not given opens the first";
    EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), 5);

    controller->show(SettingsPage::quota);
    EXPECT_EQ(controller->activePage(), SettingsPage::general) << "a page not given is not opened";
    controller->show(SettingsPage::about);
    EXPECT_EQ(log, (QStringList{"general shown", "general left", "about shown"})) << "the first of one id is kept";
    controller->window()->close();
    controller.reset();
}

TEST_F(SettingsWindowControllerTests, ShortcutIndexesOpenTheirPageAndStoreIt) {
    make();
    const struct {
        int index;
        SettingsPage page;
    } cases[] = {{5, SettingsPage::general},
                 {-1, SettingsPage::general},
                 {2, SettingsPage::rightClickGesture},
                 {1, SettingsPage::globalShortcut},
                 {0, SettingsPage::scrollReversal}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        controller->show(c.index);
        EXPECT_EQ(controller->activePage(), c.page);
        EXPECT_EQ(defaults.integer(SettingsPages::selectedPageKey), SettingsPages::rawValue(c.page));
    }
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->minimumSize(), QSize(880, 620));
}

TEST_F(SettingsWindowControllerTests, APageIsRebuiltOnlyWhenItsStateChanged) {
    make();
    refreshPages();
    EXPECT_EQ(source.calls, 0) << "a page not on show builds nothing";
    controller->show(SettingsPage::quota);
    QWidget *built = page();
    ASSERT_NE(built, nullptr);

    refreshPages();
    EXPECT_EQ(page(), built) << "an equal state keeps the page";
    controller->show(SettingsPage::quota);
    EXPECT_EQ(page(), built) << "selecting the page on show repeats nothing";

    source.state.quotaStatus = QStringLiteral("Codex 剩余 40%");
    refreshPages();
    EXPECT_NE(page(), built);
    EXPECT_EQ(renderedState(), source.state);
    const QList<QLabel *> details = page()->findChildren<QLabel *>(QStringLiteral("rowDetail"));
    EXPECT_TRUE(std::any_of(details.begin(), details.end(),
                            [](const QLabel *label) { return label->text() == "Codex 剩余 40%"; }));

    // Coming back to a page draws it afresh.
    built = page();
    controller->show(SettingsPage::sleep);
    controller->show(SettingsPage::quota);
    EXPECT_NE(page(), built);
}

TEST_F(SettingsWindowControllerTests, TheGeneralPageLosesTheIslandRowsWhenTheMenuBarIsChosen) {
    make();
    source.state.islandDualIndex = 1;
    controller->show(SettingsPage::general);
    EXPECT_EQ(rowTitles(),
              (QStringList{"登录时启动", "显示入口", "灵动岛显示器", "灵动岛内容", "双持方位", "节点评分"}));
    EXPECT_EQ(page()->findChildren<QWidget *>(QStringLiteral("rowSeparator")).size(), 5);

    clickSegment(SettingsPageLayout::displayModeSegments, 1);
    settle();
    EXPECT_EQ(calls, QStringList{"setDisplayMode 1"});
    EXPECT_EQ(rowTitles(), (QStringList{"登录时启动", "显示入口", "节点评分"}));
    EXPECT_EQ(page()->findChildren<QWidget *>(QStringLiteral("rowSeparator")).size(), 2);
}

TEST_F(SettingsWindowControllerTests, TheScreenPickerChoosesOnlyAvailableScreensAndAutomaticAsNone) {
    make();
    source.state.islandDisplayOptions = {{std::nullopt, QStringLiteral("自动"), true},
                                         {QStringLiteral("A"), QStringLiteral("DP-1"), true},
                                         {QStringLiteral("B"), QStringLiteral("HDMI-1（未连接）"), false}};
    controller->show(SettingsPage::general);
    auto *picker = control<QComboBox>(QStringLiteral("islandDisplayPicker"));
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->currentIndex(), 0) << "no chosen screen selects the automatic option";
    EXPECT_FALSE(qobject_cast<QStandardItemModel *>(picker->model())->item(2)->isEnabled());

    Q_EMIT picker->activated(2);
    EXPECT_TRUE(calls.isEmpty()) << "a disabled screen cannot be chosen";
    Q_EMIT picker->activated(1);
    Q_EMIT picker->activated(0);
    EXPECT_EQ(calls, (QStringList{"setIslandDisplay A", "setIslandDisplay none"}));

    source.state.islandDisplayID = QStringLiteral("A");
    refreshPages();
    EXPECT_EQ(control<QComboBox>(QStringLiteral("islandDisplayPicker"))->currentIndex(), 1);
    source.state.islandDisplayID = QStringLiteral("gone");
    refreshPages();
    EXPECT_EQ(control<QComboBox>(QStringLiteral("islandDisplayPicker"))->currentIndex(), 0);
}

TEST_F(SettingsWindowControllerTests, ControlsCallTheirActions) {
    make();

    controller->show(SettingsPage::general);
    control<QAbstractButton>(QStringLiteral("switch1"))->click();
    control<QPushButton>(QStringLiteral("openNodeScoresButton"))->click();

    controller->show(SettingsPage::sleep);
    EXPECT_EQ(control<QPushButton>(QStringLiteral("toggleManualSleepButton"))->text(), "开启…");
    auto *sleep = control<QPushButton>(QStringLiteral("toggleManualSleepButton"));
    // Keep-awake came on elsewhere after the page was built: the button acts on the fresh state.
    source.state.manualSleepEnabled = true;
    sleep->click();
    settle();
    EXPECT_EQ(control<QPushButton>(QStringLiteral("toggleManualSleepButton"))->text(), "关闭");
    control<QPushButton>(QStringLiteral("openDisplaySleepButton"))->click();

    controller->show(SettingsPage::quota);
    control<QPushButton>(QStringLiteral("refreshQuotaButton"))->click();
    control<QPushButton>(QStringLiteral("openResetCalendarButton"))->click();

    controller->show(SettingsPage::appearance);
    clickSegment(SettingsPageLayout::batteryStyleSegments, 3);

    controller->show(SettingsPage::about);
    control<QPushButton>(QStringLiteral("checkUpdatesButton"))->click();
    control<QPushButton>(QStringLiteral("showOnboardingButton"))->click();

    controller->window()->findChild<QPushButton *>(QStringLiteral("quitButton"))->click();
    controller->window()->close();
    EXPECT_EQ(calls, (QStringList{"setLaunchAtLogin 1", "openNodeScores", "setManualSleep 0", "openDisplaySleep",
                                  "refreshQuota", "openResetCalendar", "setBatteryStyle 3", "checkUpdates",
                                  "showOnboarding", "quit"}));
    EXPECT_EQ(controller->activePage(), std::nullopt) << "a closed window has no page on show";
}

TEST_F(SettingsWindowControllerTests, TheScrollPageFollowsTheToolAndItsSwitchTheStoredSetting) {
    make();
    trusted = false;
    controller->show(SettingsPage::scrollReversal);
    QCheckBox *toggle = scrollPage->enabledButton();
    EXPECT_FALSE(toggle->isChecked());
    auto *check = control<QPushButton>(QStringLiteral("checkScrollPermissionButton"));
    EXPECT_EQ(check->text(), "授权方法");
    check->click();
    EXPECT_EQ(calls, QStringList{"requestTrust"});

    // The rights arrive: the poll, every 2 s while the page is on show, rebuilds the page.
    trusted = true;
    scheduler.advance(2.0);
    settle();
    EXPECT_EQ(control<QPushButton>(QStringLiteral("checkScrollPermissionButton"))->text(), "检查权限");

    QTest::mouseClick(toggle, Qt::LeftButton);
    settle();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(calls.last(), "scrollReversal 1");
    EXPECT_EQ(control<QPushButton>(QStringLiteral("checkScrollPermissionButton"))->text(), "重新检查");
    control<QPushButton>(QStringLiteral("checkScrollPermissionButton"))->click();
    EXPECT_EQ(calls.last(), "startIfPermitted");

    // The setting changed elsewhere: the switch follows it at once.
    scrollSwitch->set(false);
    EXPECT_FALSE(toggle->isChecked());

    // The one switch is kept across leaving the page and coming back.
    controller->show(SettingsPage::general);
    settle();
    controller->show(SettingsPage::scrollReversal);
    settle();
    ASSERT_EQ(scrollPage->enabledButton(), toggle);
    EXPECT_TRUE(page()->isAncestorOf(toggle));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(calls.last(), "scrollReversal 1");

    // Off show, the page asks nothing.
    controller->show(SettingsPage::general);
    EXPECT_EQ(scheduler.activeTimerCount(), 0) << "no poll while the page is not on show";
}

TEST_F(SettingsWindowControllerTests, InEnglishOnlyTheScrollSwitchsDetailIsEnglish) {
    make(AppLanguage::english).show(SettingsPage::scrollReversal);
    QStringList details;
    for (const QLabel *label : page()->findChildren<QLabel *>(QStringLiteral("rowDetail")))
        details << label->text();
    EXPECT_EQ(details, (QStringList{"Reverse external mouse-wheel direction. Writing /dev/uinput is required when "
                                    "enabled.",
                                    "已授权，滚轮反转未启用。"}));
    EXPECT_EQ(controller->window()->windowTitle(), "鼠标滚轮 — Varnel设置");
}

TEST_F(SettingsWindowControllerTests, HidingTheSidebarMovesTheTitleAndFocusesTheRevealButton) {
    make().show();
    QWidget *window = controller->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *title = window->findChild<QLabel *>(QStringLiteral("settingsTitle"));
    const int expandedX = title->mapTo(window, QPoint()).x();
    window->findChild<QPushButton *>(QStringLiteral("hideSidebarButton"))->click();
    EXPECT_FALSE(controller->isSidebarVisible());
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("sidebar"))->isVisible());
    auto *reveal = window->findChild<QPushButton *>(QStringLiteral("revealSidebarButton"));
    EXPECT_TRUE(reveal->isVisible());
    EXPECT_TRUE(reveal->hasFocus());
    EXPECT_EQ(title->mapTo(window, QPoint()).x(), reveal->mapTo(window, QPoint()).x() + 22 + 12);
    EXPECT_LT(title->mapTo(window, QPoint()).x(), expandedX);

    reveal->click();
    EXPECT_TRUE(controller->isSidebarVisible());
    EXPECT_TRUE(window->findChild<QListWidget *>(QStringLiteral("settingsPageList"))->hasFocus());
    EXPECT_EQ(title->mapTo(window, QPoint()).x(), expandedX);
}

// Pictures.

SettingsState pictureState() {
    SettingsState state;
    state.launchAtLogin = true;
    state.launchAtLoginDetail = QStringLiteral("登录电脑后自动运行Varnel。");
    state.islandDisplayOptions = {{std::nullopt, QStringLiteral("自动（跟随主屏幕）"), true},
                                  {QStringLiteral("A"), QStringLiteral("DP-1"), true}};
    state.islandDualIndex = 1;
    state.quotaStatus = QStringLiteral("Codex 剩余 62%，3 小时 10 分后重置");
    state.manualSleepDetail = QStringLiteral("合盖后继续运行，直到手动关闭或退出Varnel。");
    state.batteryStyleIndex = 2;
    state.version = QStringLiteral("0.1.0");
    return state;
}

TEST_F(SettingsWindowControllerTests, TheRuleEditorsAreEmbeddedKeptAndToldWhenTheirPageComesAndGoes) {
    RecordingEditorPage gestures(SettingsPage::rightClickGesture, QStringLiteral("gestures"), calls);
    RecordingEditorPage keyMapping(SettingsPage::globalShortcut, QStringLiteral("keys"), calls);
    make(AppLanguage::simplifiedChinese, &gestures, &keyMapping);

    controller->show(SettingsPage::rightClickGesture);
    ASSERT_EQ(page(), gestures.view_);
    EXPECT_TRUE(gestures.view_->isVisible());
    EXPECT_EQ(calls, QStringList{"gestures shown"});
    // Placed without a scroll view, 8 in from the sides, 2 from the top and 16 from the bottom.
    const QWidget *container = controller->window()->findChild<QWidget *>(QStringLiteral("contentContainer"));
    EXPECT_EQ(gestures.view_->parentWidget(), container);
    container->layout()->activate();
    EXPECT_EQ(gestures.view_->geometry(), container->rect().adjusted(8, 2, -8, -16));

    calls.clear();
    controller->show(SettingsPage::rightClickGesture);
    EXPECT_TRUE(calls.isEmpty()) << "selecting the page on show repeats no step";

    controller->show(SettingsPage::globalShortcut);
    EXPECT_EQ(calls, (QStringList{"gestures left", "keys shown"}));
    settle();
    ASSERT_TRUE(gestures.view_) << "a page left is kept for its next showing";
    EXPECT_FALSE(gestures.view_->isVisible());

    calls.clear();
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(controller->window(), &deactivate);
    EXPECT_EQ(calls, (QStringList{"gestures resigned", "keys resigned"}));

    calls.clear();
    controller->show(SettingsPage::general);
    controller->window()->close();
    EXPECT_EQ(calls, (QStringList{"keys left"}));

    calls.clear();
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

TEST_F(SettingsWindowControllerTests, EachPageLooksAsItsReferencePicture) {
    source.state = pictureState();
    make();
    const std::pair<SettingsPage, const char *> pages[] = {
        {SettingsPage::general, "general.png"},
        {SettingsPage::scrollReversal, "scroll-reversal.png"},
        {SettingsPage::rightClickGesture, "gestures.png"},
        {SettingsPage::sleep, "sleep.png"},
        {SettingsPage::quota, "quota.png"},
        {SettingsPage::appearance, "appearance.png"},
        {SettingsPage::about, "about.png"},
    };
    for (const auto &[page, file] : pages) {
        SCOPED_TRACE(file);
        controller->show(page);
        settle();
        const QImage picture = controller->window()->grab().toImage();
        ReferenceImage::expectMatches(picture, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Settings/") + file,
                                      QDir::tempPath() + QStringLiteral("/brindle-settings-") + file);
        // The light look holds whatever the desktop: the window's background is light grey.
        EXPECT_EQ(picture.pixelColor(picture.width() - 4, picture.height() - 4).lightness(), 236);
    }
}

} // namespace

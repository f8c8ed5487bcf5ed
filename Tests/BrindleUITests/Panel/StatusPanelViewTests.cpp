/*
 * Renders StatusPanelView offscreen at a device pixel ratio of 2 over a StatusPanelModel driven by
 * a ManualScheduler. The tests check reference pictures, sampled pixel colours, label texts, click
 * routing and layout. Panel sets the scheduler time, builds the model, clears its Codex status and
 * reading, sets its time, and then builds the view in Shanghai time with PanelTheme{true} and
 * recorded surface actions. Each test fills the model through its public updates and calls
 * render(), which first lets queued content deliveries reach the view. Widgets are found by object
 * name, and clicks are checked by the action names in RecordedSurfaceActions.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopThreadTree.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Panel/StatusPanelTexts.h"
#include "BrindleUI/Panel/PanelToolbar.h"
#include "BrindleUI/Panel/QuotaRowView.h"
#include "BrindleUI/Panel/Sections/PanelSectionWidget.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelSections.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "BrindleUI/Panel/ToolbarButton.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "ManualScheduler.h"
#include "RecordedSurfaceActions.h"

#include "ReferenceImage.h"
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include <gtest/gtest.h>
#include <vector>

namespace {

// Every render uses this ratio. pixelAt and the pixel loops multiply logical coordinates by it to
// index the image.
constexpr qreal ratio = 2.0;
// 2026-09-22 13:01 UTC, a Tuesday.
const Date t = Date::fromSecondsSince1970(1790082060);
const QTimeZone shanghai("Asia/Shanghai");

// A 604800-second primary window at 36% that resets 432000 s after t, plus an 18000-second
// secondary window at 62% that resets 2 h 10 min after t. The view puts the shorter window first,
// so "resets in 2h 10m" appears in the primary row.
QuotaSnapshot codexBothWindows() {
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = 36;
    snapshot.observedAt = t;
    snapshot.resetsAt = t.addingSeconds(432000);
    snapshot.windowDuration = 604800;
    snapshot.planName = QStringLiteral("Pro");
    snapshot.secondaryWindow = QuotaWindow{62, t.addingSeconds(2 * 3600 + 600), 18000};
    return snapshot;
}

// Observed three hours before t, with an 18000-second window at 90% and a 604800-second window at
// 3%. Neither has a reset time, so no reset label can be derived from it.
QuotaSnapshot claudeReading() {
    QuotaSnapshot snapshot;
    snapshot.remainingPercent = 90;
    snapshot.observedAt = t.addingSeconds(-10800);
    snapshot.windowDuration = 18000;
    snapshot.secondaryWindow = QuotaWindow{3, std::nullopt, 604800};
    return snapshot;
}

struct Panel {
    explicit Panel(AppLanguage language = AppLanguage::english) {
        scheduler.setNow(t);
        // The model shares the scheduler as its clock, so model time and view time both come from
        // setNow.
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        // No status text of its own: each case writes what it shows.
        model->updateCodexStatus(QString(), QString());
        model->updateCodexSnapshot(std::nullopt);
        model->updateNow(t);
        view =
            std::make_unique<StatusPanelView>(*model, AppText{language}, recorded.actions, PanelTheme{true}, shanghai);
    }
    // Processing events first delivers queued content changes to the view, so it is sized to its
    // hint and drawn with the latest model state.
    QImage render() {
        QCoreApplication::processEvents();
        view->resize(view->sizeHint());
        return OffscreenRender::render(*view, ratio);
    }
    template <typename T> T *find(const char *name) const { return view->findChild<T *>(QString::fromLatin1(name)); }
    // A missing or hidden label reads as an empty string, so tests can expect an empty QString
    // where nothing is shown.
    QString labelText(const char *name) const {
        const QLabel *label = find<QLabel>(name);
        return label && !label->isHidden() ? label->text() : QString();
    }

    // Declared before the model and the view, so they outlive both. The view is destroyed first,
    // then the model, while the scheduler and the store still exist.
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<StatusPanelModel> model;
    RecordedSurfaceActions recorded;
    std::unique_ptr<StatusPanelView> view;
};

// The expected image is read from the test data folder. A path under the build folder is passed as
// the second argument for the actual image.
void expectMatchesReference(const QImage &actual, const QString &fileName) {
    ReferenceImage::expectMatches(actual, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Panel/") + fileName,
                                  QStringLiteral(BRINDLE_TEST_BINARY_DIR "/Panel/") + fileName);
}

// The pixel under a point of `widget`, in the picture of the whole panel.
QRgb pixelAt(const QImage &image, const QWidget &widget, const QWidget &panel, QPointF point) {
    // Example: a widget at (10, 40) in the panel and a point of (8, 5) give the image pixel (36,
    // 90).
    const QPointF inPanel = QPointF(widget.mapTo(&panel, QPoint(0, 0))) + point;
    return image.pixel(int(inPanel.x() * ratio), int(inPanel.y() * ratio));
}

} // namespace

TEST(StatusPanelViewTests, PicturesMatchTheirReferences) {
    struct Case {
        const char *file;
        AppLanguage language;
        std::function<void(StatusPanelModel &)> fill;
    };
    const std::vector<Case> cases = {
        {"codex-both-windows-en.png", AppLanguage::english,
         [](StatusPanelModel &m) { m.updateCodexSnapshot(codexBothWindows()); }},
        {"codex-both-windows-zh.png", AppLanguage::simplifiedChinese,
         [](StatusPanelModel &m) { m.updateCodexSnapshot(codexBothWindows()); }},
        {"claude-stale-zh.png", AppLanguage::simplifiedChinese,
         [](StatusPanelModel &m) {
             m.updateClaude(claudeReading(), QStringLiteral("数据来自 Claude 桌面记录（较旧）"), QString(), true);
             m.selectQuotaProvider(QuotaProvider::claude);
             m.updateSleep(ManualSleepState::on, QString());
         }},
        {"no-reading-en.png", AppLanguage::english, [](StatusPanelModel &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Panel panel(c.language);
        c.fill(*panel.model);
        const QImage image = panel.render();
        // 640 device pixels is 320 logical pixels at ratio 2.
        EXPECT_EQ(image.width(), 640);
        expectMatchesReference(image, QString::fromLatin1(c.file));
    }
}

TEST(StatusPanelViewTests, TheBarFillsItsShareAndAStaleReadingIsFaded) {
    Panel panel;
    panel.model->updateCodexSnapshot(codexBothWindows());
    const QImage image = panel.render();
    // The weekly window (36 %) is the second row: the shorter window comes first.
    const auto *row = panel.find<QuotaRowView>("secondaryQuotaRow");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->content().percent, QStringLiteral("36%"));
    // At 34% of the width the sample is inside the 36% fill and must be the accent colour. At 38%
    // it is past the fill and must differ from the accent by more than 60.
    const QRectF bar = row->barRect();
    const qreal middle = bar.center().y();
    const QColor accent = PanelTheme{true}.accent();
    EXPECT_LE(
        ReferenceImage::channelDistance(pixelAt(image, *row, *panel.view, {bar.width() * 0.34, middle}), accent.rgba()),
        8);
    EXPECT_GT(
        ReferenceImage::channelDistance(pixelAt(image, *row, *panel.view, {bar.width() * 0.38, middle}), accent.rgba()),
        60);
    // filledWidth scales and clamps: 36% of 200 is 72, 0, negative or missing percents give 0, and
    // 140% stops at the full 200.
    EXPECT_DOUBLE_EQ(QuotaRowView::filledWidth(36, 200), 72);
    EXPECT_DOUBLE_EQ(QuotaRowView::filledWidth(0, 200), 0);
    EXPECT_DOUBLE_EQ(QuotaRowView::filledWidth(-4, 200), 0);
    EXPECT_DOUBLE_EQ(QuotaRowView::filledWidth(140, 200), 200);
    EXPECT_DOUBLE_EQ(QuotaRowView::filledWidth(std::nullopt, 200), 0);

    // The same Claude reading, fresh and stale: the stale bar is the colour at 0.45 over the panel.
    const auto barPixel = [](bool stale) {
        Panel claude;
        claude.model->updateClaude(claudeReading(), QString(), QString(), stale);
        claude.model->selectQuotaProvider(QuotaProvider::claude);
        const QImage picture = claude.render();
        const auto *primary = claude.find<QuotaRowView>("primaryQuotaRow");
        return pixelAt(picture, *primary, *claude.view, {8, primary->barRect().center().y()});
    };
    const QColor fresh = QColor::fromRgba(barPixel(false));
    const QColor stale = QColor::fromRgba(barPixel(true));
    const QColor background = PanelTheme{true}.background();
    EXPECT_LE(ReferenceImage::channelDistance(fresh.rgba(), PanelTheme::claudeBar().rgba()), 8);
    // The expected stale channel is 45% of the fresh bar plus 55% of the background. For example,
    // a bar channel of 200 over a background of 20 gives round(90 + 11) = 101.
    const auto mixed = [&](int bar, int back) { return qRound(bar * 0.45 + back * 0.55); };
    SCOPED_TRACE(QStringLiteral("fresh %1 stale %2").arg(fresh.name(), stale.name()).toStdString());
    EXPECT_NEAR(stale.red(), mixed(fresh.red(), background.red()), 6);
    EXPECT_NEAR(stale.green(), mixed(fresh.green(), background.green()), 6);
    EXPECT_NEAR(stale.blue(), mixed(fresh.blue(), background.blue()), 6);
}

TEST(StatusPanelViewTests, QuotaSectionTexts) {
    struct Case {
        const char *name;
        std::function<void(StatusPanelModel &)> fill;
        AppLanguage language;
        QString primaryReset, secondaryReset, waiting, resetUnknown, status;
        std::optional<QString> badge; // none: hidden
    };
    // A Claude reading with no reset times: both rows hide their reset labels, the reset-unknown
    // label appears, and the status text passed to updateClaude is shown.
    const auto undated = [](StatusPanelModel &m) {
        QuotaSnapshot s = claudeReading();
        m.updateClaude(s, QStringLiteral("From the desktop app"), QStringLiteral("detail"), false);
        m.selectQuotaProvider(QuotaProvider::claude);
    };
    // A Codex reading whose reset time equals now: the window has passed, so no reset label is
    // shown and the badge shows as absent.
    const auto passed = [](StatusPanelModel &m) {
        QuotaSnapshot s;
        s.remainingPercent = 20;
        s.observedAt = t;
        s.resetsAt = t;
        s.windowDuration = 18000;
        m.updateCodexSnapshot(s);
    };
    const std::vector<Case> cases = {
        {"no reading",
         [](StatusPanelModel &) {},
         AppLanguage::english,
         {},
         {},
         QStringLiteral("Waiting for data"),
         {},
         {},
         QStringLiteral("--")},
        {"no reading, status",
         [](StatusPanelModel &m) {
             m.updateCodexStatus(QStringLiteral("Codex not found"), {});
             m.updateCodexSnapshot(std::nullopt);
         },
         AppLanguage::english,
         {},
         {},
         QStringLiteral("Codex not found"),
         {},
         {},
         QStringLiteral("--")},
        {"both windows",
         [](StatusPanelModel &m) { m.updateCodexSnapshot(codexBothWindows()); },
         AppLanguage::english,
         QStringLiteral("resets in 2h 10m"),
         QStringLiteral("Resets Sun 21:01"),
         {},
         {},
         {},
         QStringLiteral("Pro")},
        {"both windows zh",
         [](StatusPanelModel &m) { m.updateCodexSnapshot(codexBothWindows()); },
         AppLanguage::simplifiedChinese,
         QStringLiteral("2小时10分后重置"),
         QStringLiteral("周日 21:01 重置"),
         {},
         {},
         {},
         QStringLiteral("Pro")},
        {"all undated",
         undated,
         AppLanguage::english,
         {},
         {},
         {},
         QStringLiteral("Reset time not received yet"),
         QStringLiteral("From the desktop app"),
         std::nullopt},
        {"reset passed", passed, AppLanguage::english, {}, {}, {}, {}, {}, QStringLiteral("--")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Panel panel(c.language);
        c.fill(*panel.model);
        panel.render();
        const auto *primary = panel.find<QuotaRowView>("primaryQuotaRow");
        const auto *secondary = panel.find<QuotaRowView>("secondaryQuotaRow");
        // A hidden row counts as an empty reset label, and so does a visible row whose label is
        // nullopt.
        EXPECT_EQ(primary->isHidden() ? QString() : primary->content().resetLabel.value_or(QString()), c.primaryReset);
        EXPECT_EQ(secondary->isHidden() ? QString() : secondary->content().resetLabel.value_or(QString()),
                  c.secondaryReset);
        EXPECT_EQ(panel.labelText("waitingLabel"), c.waiting);
        EXPECT_EQ(panel.labelText("resetUnknownLabel"), c.resetUnknown);
        EXPECT_EQ(panel.labelText("quotaStatusLabel"), c.status);
        const QWidget *badge = panel.find<QWidget>("planBadge");
        // The expected badge is nullopt when the badge is hidden and its accessible name
        // otherwise.
        EXPECT_EQ(badge->isHidden() ? std::optional<QString>() : badge->accessibleName(), c.badge);
    }
    // A full window whose reset passed reads 100 % and has no reset line.
    Panel panel;
    passed(*panel.model);
    panel.render();
    // The passed reset is shown as a full window, whatever the 20% that was stored.
    EXPECT_EQ(panel.find<QuotaRowView>("primaryQuotaRow")->content().percent, QStringLiteral("100%"));
}

TEST(StatusPanelViewTests, ThePickerSwitchesTheProviderThroughTheModel) {
    Panel panel;
    panel.view->show();
    QWidget *picker = panel.find<QWidget>("providerPicker");
    ASSERT_NE(picker, nullptr);
    // 10 px in from the picker's right edge selects Claude and 10 px in from its left edge selects
    // Codex. Both go through the model, which writes the key.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 10, picker->height() / 2));
    EXPECT_EQ(panel.model->selectedQuotaProvider(), QuotaProvider::claude);
    EXPECT_EQ(panel.defaults.string(DisplaySettings::selectedQuotaProviderKey), QStringLiteral("claude"));
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(10, picker->height() / 2));
    EXPECT_EQ(panel.defaults.string(DisplaySettings::selectedQuotaProviderKey), QStringLiteral("codex"));
}

TEST(StatusPanelViewTests, ToolbarClicksReachTheirActions) {
    Panel panel(AppLanguage::english);
    const QStringList &calls = panel.recorded.calls;
    panel.view->show();
    // One click on each of the five toolbar buttons, in this order; the recorded action names must
    // line up with them.
    for (const char *name :
         {"settingsButton", "quickToolsButton", "keepAwakeButton", "nodeScoresButton", "displayOffButton"})
        QTest::mouseClick(panel.find<QWidget>(name), Qt::LeftButton);
    // The gear and the briefcase both open the settings window.
    EXPECT_EQ(calls, (QStringList{"settings", "settings", "sleep", "nodeScores", "displaySleep"}));

    // Pending: the spinner, no second toggle.
    panel.model->updateSleep(ManualSleepState::pending, QString());
    // While pending, the button is disabled, so the click below adds no second "sleep" call.
    auto *sleep = panel.find<ToolbarButton>("keepAwakeButton");
    EXPECT_TRUE(sleep->look().spinner);
    EXPECT_FALSE(sleep->isEnabled());
    EXPECT_EQ(sleep->accessibleName(), QStringLiteral("Manual keep-awake is processing"));
    EXPECT_TRUE(sleep->toolTip().startsWith(QStringLiteral("Manual keep-awake is processing。\nClick to toggle")));
    QTest::mouseClick(sleep, Qt::LeftButton);
    EXPECT_EQ(calls.count(QStringLiteral("sleep")), 1);
    // The spinner's timer runs only while the view is shown.
    EXPECT_TRUE(sleep->findChild<QTimer *>()->isActive()) << "the spinner turns while shown";
    panel.view->hide();
    EXPECT_FALSE(sleep->findChild<QTimer *>()->isActive()) << "and stops when it is not";
    panel.view->show();
    // The failed state enables the button again and shows the warning symbol.
    panel.model->updateSleep(ManualSleepState::failed, QString());
    EXPECT_TRUE(sleep->isEnabled());
    EXPECT_EQ(sleep->look().symbol, Symbol::warningFill);
    // The node-scores button keeps this accessible name even in an English panel.
    EXPECT_EQ(panel.find<QWidget>("nodeScoresButton")->accessibleName(), QStringLiteral("节点评分"));
}

TEST(StatusPanelViewTests, TheUpdateTimeFollowsTheReading) {
    Panel panel;
    // Before any reading, the label shows placeholders in place of the time.
    EXPECT_EQ(panel.labelText("updatedLabel"), QStringLiteral("Updated --:--:--"));
    QuotaSnapshot s = codexBothWindows();
    s.observedAt = *Iso8601::parse(u"2026-09-22T01:05:07Z"); // 09:05:07 in Shanghai
    // observedAt is converted to Shanghai time for the label, eight hours after its UTC value.
    panel.model->updateCodexSnapshot(s);
    EXPECT_EQ(panel.labelText("updatedLabel"), QStringLiteral("Updated 09:05:07"));
}

TEST(StatusPanelViewTests, SectionsBelongToTheSelectedProvider) {
    using S = StatusPanelSection;
    using Entry = StatusPanelSections::Entry;
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    StatusPanelModel model(defaults, scheduler);
    // A fresh model shows no sections.
    EXPECT_TRUE(StatusPanelSections::visible(model).isEmpty());

    TaskStatusSnapshot task;
    task.id = QStringLiteral("a");
    model.updateTasks({task}, {}, {}, {{QStringLiteral("s"), CodexCLIProcess{1, std::nullopt}}}, false);
    model.setShowsResetForecast(true);
    model.updateClaudeSessions(
        {ClaudeCodeSession{QStringLiteral("c"), QStringLiteral("c"), std::nullopt, Date{},
                           ClaudeCodeSession::Status::running, ClaudeCodeSession::DesktopOrigin{QStringLiteral("c")}}});
    // With Codex selected: the forecast (turned on), the tasks and the CLI processes, with the
    // second field of each entry false for the forecast and true for the other two. The Claude
    // session is not listed.
    EXPECT_EQ(StatusPanelSections::visible(model),
              (QList<Entry>{{S::resetForecast, false}, {S::tasks, true}, {S::cliProcesses, true}}));
    // Switching to Claude replaces the list with the Claude sessions alone, while the task data
    // stays in the model.
    model.selectQuotaProvider(QuotaProvider::claude);
    EXPECT_EQ(StatusPanelSections::visible(model), (QList<Entry>{{S::claudeSessions, true}}));
}

// A running task and four done, six desktop threads and three command-line sessions: more than a
// short screen holds.
void fillBusy(StatusPanelModel &model, AppLanguage language) {
    const bool english = language == AppLanguage::english;
    model.updateCodexSnapshot(codexBothWindows());
    QList<TaskStatusSnapshot> tasks;
    for (int i = 0; i < 5; ++i) {
        TaskStatusSnapshot task;
        task.id = QStringLiteral("task-%1").arg(i);
        // Task i started 300 × (i + 1) s before t, from five minutes back for task 0 to
        // twenty-five for task 4. Only task 0 is running.
        task.startedAt = t.addingSeconds(-300 * (i + 1));
        task.taskName = (english ? QStringLiteral("Tidy log batch %1") : QStringLiteral("整理第 %1 批日志")).arg(i + 1);
        task.status = i == 0 ? TaskExecutionStatus::running : TaskExecutionStatus::done;
        tasks << task;
    }
    std::vector<CodexDesktopThreadSnapshot> threads;
    for (int i = 0; i < 6; ++i) {
        CodexDesktopThreadSnapshot thread;
        thread.id = QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'));
        thread.title =
            (english ? QStringLiteral("Fix the build script %1") : QStringLiteral("修复构建脚本 %1")).arg(i + 1);
        thread.startedAt = t.addingSeconds(-3600);
        // Thread i was last active i + 1 minutes before t. The first two are running and the other
        // four have ended.
        thread.lastActiveAt = t.addingSeconds(-60 * (i + 1));
        thread.status = i < 2 ? CodexDesktopThreadStatus::running : CodexDesktopThreadStatus::ended;
        threads.push_back(thread);
    }
    // The groups come from CodexDesktopThreadTree applied to the same six threads that updateTasks
    // receives, so threads and groups agree.
    const std::vector<CodexDesktopThreadGroup> groups = CodexDesktopThreadTree::groups(threads, t, shanghai, {}, 10);
    QHash<QString, CodexCLIProcess> processes;
    for (int i = 0; i < 3; ++i)
        processes.insert(QStringLiteral("cli-%1").arg(i), CodexCLIProcess{100 + i, QStringLiteral("pts/%1").arg(i)});
    model.updateTasks(tasks, QList<CodexDesktopThreadSnapshot>(threads.begin(), threads.end()),
                      QList<CodexDesktopThreadGroup>(groups.begin(), groups.end()), processes, false);
}

// A screen too short for all of it: the quota and the toolbar keep their places and the sections
// scroll between them, from their top, with a bar that says there is more.
TEST(StatusPanelViewTests, AShortPanelScrollsItsSectionsBetweenTheQuotaAndTheToolbar) {
    Panel panel(AppLanguage::simplifiedChinese);
    fillBusy(*panel.model, AppLanguage::simplifiedChinese);
    QCoreApplication::processEvents();
    // The full height the content needs at width 320. The assertion requires it to exceed the
    // short height by more than 100, so scrolling is certain.
    const int whole = panel.view->heightForWidth(320);
    const int shortHeight = 480;
    ASSERT_GT(whole, shortHeight + 100);

    panel.view->resize(320, shortHeight);
    // The first drawing lays the hidden view out; the scroll bar shows itself a moment later.
    OffscreenRender::render(*panel.view, ratio);
    QCoreApplication::processEvents();
    const QImage image = OffscreenRender::render(*panel.view, ratio);
    expectMatchesReference(image, QStringLiteral("short-busy-zh.png"));

    const auto *toolbar = panel.find<PanelToolbar>("toolbar");
    ASSERT_NE(toolbar, nullptr);
    // At 480 px the toolbar's bottom row is 479, the last row of the view.
    EXPECT_EQ(toolbar->geometry().bottom(), shortHeight - 1) << "the toolbar stays at the foot";
    const auto *scroller = panel.find<QScrollArea>("sectionsScroller");
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->verticalScrollBar()->value(), 0);
    // The scroll range equals the overflow, the whole height minus 480, because only the sections
    // scroll while the quota and the toolbar keep their places.
    EXPECT_EQ(scroller->verticalScrollBar()->maximum(), whole - shortHeight);
    // The bar's handle, in the panel's own faded text colour, at the top of the sections' right edge.
    const QPoint handle = scroller->mapTo(panel.view.get(), QPoint(scroller->width() - 4, 20));
    const QColor background = PanelTheme{true}.background();
    // The handle must differ from the panel background by more than 40, so it is visibly drawn.
    EXPECT_GT(ReferenceImage::channelDistance(image.pixel(handle * ratio), background.rgba()), 40);
}

// The English task header is the wider one: with the scroll bar narrowing the sections, the title,
// the clear button and the running count must still show whole, side by side.
TEST(StatusPanelViewTests, AShortEnglishPanelShowsItsTaskHeaderWhole) {
    Panel panel(AppLanguage::english);
    fillBusy(*panel.model, AppLanguage::english);
    QCoreApplication::processEvents();
    panel.view->resize(320, 480);
    OffscreenRender::render(*panel.view, ratio);
    QCoreApplication::processEvents();
    const QImage image = OffscreenRender::render(*panel.view, ratio);
    expectMatchesReference(image, QStringLiteral("short-busy-en.png"));

    const auto *scroller = panel.find<QScrollArea>("sectionsScroller");
    ASSERT_NE(scroller, nullptr);
    // The scroll bar must be showing, so the sections are narrower than the panel.
    ASSERT_FALSE(scroller->verticalScrollBar()->isHidden());
    const QWidget *section = panel.find<QWidget>("taskSection");
    ASSERT_NE(section, nullptr);
    const auto *title = section->findChild<QLabel *>(QStringLiteral("sectionTitle"));
    const auto *clear = section->findChild<QWidget *>(QStringLiteral("clearCompletedButton"));
    const auto *count = section->findChild<QLabel *>(QStringLiteral("runningCount"));
    ASSERT_TRUE(title && clear && count);
    ASSERT_EQ(title->text(), QStringLiteral("Scheduled Tasks"));
    ASSERT_EQ(count->text(), QStringLiteral("1 running"));
    const QWidget *view = panel.view.get();
    const auto inPanel = [&](const QWidget *widget) {
        return QRect(widget->mapTo(view, QPoint(0, 0)), widget->size());
    };
    // Boxes are in view coordinates, so positions from different parents can be compared directly.
    const QRect titleBox = inPanel(title), clearBox = inPanel(clear), countBox = inPanel(count);
    const int textWidth = QFontMetrics(title->font()).horizontalAdvance(title->text());
    // The title's contents rect must be at least as wide as the measured advance of its text, or
    // the text is elided or clipped.
    EXPECT_GE(title->contentsRect().width(), textWidth) << "the title is cut";
    EXPECT_GE(clear->width(), clear->sizeHint().width()) << "the button's text is cut";
    EXPECT_GE(count->width(), count->sizeHint().width()) << "the count is cut";
    // The title's text must end before the clear button begins, so the two do not overlap.
    EXPECT_LT(titleBox.left() + textWidth, clearBox.left()) << "the button lies over the title";
    EXPECT_LE(countBox.right(), inPanel(scroller->viewport()).right()) << "the count runs under the bar";

    // Drawn as laid out: the title's last letter has ink, and between it and the button there is
    // only the panel's ground.
    const QColor ground = PanelTheme{true}.background();
    const int middle = titleBox.center().y();
    // The largest channel distance from the ground in a band from five logical pixels above to
    // five below the title's middle, between two logical x positions, scanned in device pixels.
    const auto inkIn = [&](int fromX, int toX) {
        int most = 0;
        for (int x = fromX * int(ratio); x < toX * int(ratio); ++x)
            for (int y = (middle - 5) * int(ratio); y <= (middle + 5) * int(ratio); ++y)
                most = std::max(most, ReferenceImage::channelDistance(image.pixel(x, y), ground.rgba()));
        return most;
    };
    // The width of the final "s". Sampling its right half shows the glyph was drawn and not
    // clipped.
    const int lastLetter = QFontMetrics(title->font()).horizontalAdvance(QStringLiteral("s"));
    // Where the title's text ends in view coordinates: the label's left edge, plus its contents
    // margin, plus the text advance.
    const int textEnd = titleBox.left() + title->contentsRect().left() + textWidth;
    EXPECT_GT(inkIn(textEnd - lastLetter / 2, textEnd), 100) << "the title's last letter is not drawn whole";
    EXPECT_LT(inkIn(textEnd + 1, clearBox.left()), 12) << "something is drawn between the title and the button";
}

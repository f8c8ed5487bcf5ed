/*
 * Tests the panel sections that list CLI processes, Claude sessions and tasks, and the scroll area
 * that sizes their lists. The Panel fixture wires an in-memory settings store, a manual scheduler
 * fixed at t, a model, and a view rendered in the Shanghai zone, and records every outward action.
 * Tests feed data into the model, process events, then inspect the section widgets or click them
 * and compare the recorded calls. Pure helpers such as ClaudeSessionRows::subtitle,
 * runningDesktopCount and SectionScrollArea::fittedHeight are checked directly with tables of
 * cases.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/Sections/CLIProcessSection.h"
#include "BrindleUI/Panel/Sections/ClaudeSessionSection.h"
#include "BrindleUI/Panel/Sections/PulseClock.h"
#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Panel/Sections/SectionIconButton.h"
#include "BrindleUI/Panel/Sections/SectionScrollArea.h"
#include "BrindleUI/Panel/Sections/SessionRow.h"
#include "BrindleUI/Panel/Sections/TaskSection.h"
#include "BrindleUI/Panel/Sections/TaskStatusRow.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "ManualScheduler.h"
#include "RecordedSurfaceActions.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// 2026-09-22 13:01 UTC: 21:01 in Shanghai.
const Date t = Date::fromSecondsSince1970(1790082060);
// Passed to both the view and the subtitle helper so that printed times don't depend on the
// machine's own zone.
const QTimeZone shanghai("Asia/Shanghai");
using Status = ClaudeCodeSession::Status;

// The session was last active one hour before t, so its subtitle shows 20:01, or 8:01 PM in
// English. Its title, "Session " plus the id, is what the view uses as the row's accessible name.
ClaudeCodeSession desktop(const QString &id, Status status, std::optional<QString> folder = std::nullopt) {
    return {id,     QStringLiteral("Session ") + id,     std::move(folder), t.addingSeconds(-3600),
            status, ClaudeCodeSession::DesktopOrigin{id}};
}

// Builds a running terminal session whose id embeds the PID. The tty defaults to pts/3 and can be
// set to nullopt to test a subtitle without a terminal part.
ClaudeCodeSession terminal(qint64 pid, std::optional<QString> tty = QStringLiteral("pts/3")) {
    return {QStringLiteral("terminal:") + QString::number(pid),
            QStringLiteral("repo"),
            QStringLiteral("repo"),
            t,
            Status::running,
            ClaudeCodeSession::TerminalOrigin{CodexCLIProcess{pid, std::move(tty)}}};
}

// The members are declared so that defaults and scheduler exist before the model that uses them,
// and recorded before the view that takes its actions. Destruction runs in reverse, so the view
// goes first. The constructor sets the clock before building the model.
struct Panel {
    Panel() {
        scheduler.setNow(t);
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        model->updateNow(t);
        view = std::make_unique<StatusPanelView>(*model, AppText{AppLanguage::english}, recorded.actions,
                                                 PanelTheme{true}, shanghai);
    }
    // Switches the quota provider to Claude before feeding sessions, then processes events so the
    // view has the update before it is resized to its hint.
    void setClaude(const QList<ClaudeCodeSession> &sessions) {
        model->selectQuotaProvider(QuotaProvider::claude);
        model->updateClaudeSessions(sessions);
        QCoreApplication::processEvents();
        // As the panel's window does: clicks land where the rows are.
        view->resize(view->sizeHint());
    }
    // Both accessors return null when the section is absent, which the tests catch with
    // ASSERT_TRUE before using the pointer.
    CLIProcessSection *cli() const {
        return dynamic_cast<CLIProcessSection *>(view->sectionWidget(StatusPanelSection::cliProcesses));
    }
    ClaudeSessionSection *claude() const {
        return dynamic_cast<ClaudeSessionSection *>(view->sectionWidget(StatusPanelSection::claudeSessions));
    }
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<StatusPanelModel> model;
    RecordedSurfaceActions recorded;
    std::unique_ptr<StatusPanelView> view;
};

} // namespace

// The three processes arrive in a hash but come out sorted by session id. Only b-session has a
// matching thread, so only its row takes the thread's title, and the others fall back to the
// section's name.
TEST(SessionSectionTests, ProcessRowsAreSortedTitledFromTheirThreadAndOpenTheirTerminal) {
    Panel panel;
    // The answer to a CLI open request is set to unavailable; the test only checks that the click
    // is recorded with its session, PID and tty.
    panel.recorded.cliAnswer = CodexCLIProcessOpenActionResult::unavailable;
    CodexDesktopThreadSnapshot thread;
    thread.id = QStringLiteral("b-session");
    thread.title = QStringLiteral("Fix the sync");
    const QHash<QString, CodexCLIProcess> processes{
        {QStringLiteral("c-session"), CodexCLIProcess{30, QStringLiteral("pts/2")}},
        {QStringLiteral("b-session"), CodexCLIProcess{20, QStringLiteral("pts/1")}},
        {QStringLiteral("a-session"), CodexCLIProcess{10, std::nullopt}}};
    panel.model->updateTasks({}, {thread}, {}, processes, false);
    QCoreApplication::processEvents();
    CLIProcessSection *section = panel.cli();
    ASSERT_TRUE(section);
    EXPECT_EQ(section->header()->badgeText(), QStringLiteral("3 occupied"));
    const QList<SessionRow *> &rows = section->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(section->rowContents().at(0).id, QStringLiteral("a-session"));
    EXPECT_EQ(section->rowContents().at(2).id, QStringLiteral("c-session"));
    EXPECT_EQ(rows[0]->title(), QStringLiteral("CLI Processes")) << "no thread has its id";
    EXPECT_EQ(rows[1]->title(), QStringLiteral("Fix the sync"));
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Occupied · PID 10")) << "no terminal, no separator";
    EXPECT_EQ(rows[1]->subtitle(), QStringLiteral("Occupied · PID 20 · pts/1"));
    EXPECT_EQ(rows[1]->helpText(), QStringLiteral("Locate the active CLI terminal"));
    EXPECT_EQ(rows[1]->accessibleName(), QStringLiteral("CLI Processes"));

    panel.view->show();
    // Clicking the second row sends its session id, PID and tty through the actions as a single
    // call.
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(panel.recorded.calls, QStringList{"cli b-session 20 pts/1"});
}

TEST(SessionSectionTests, ClaudeRowsCountOnlyRunningDesktopSessions) {
    const AppText english{AppLanguage::english};
    const AppText chinese{AppLanguage::simplifiedChinese};
    struct Case {
        const char *name;
        ClaudeCodeSession session;
        AppText text;
        QString subtitle;
    };
    // A desktop subtitle joins status, last-active time and folder with " · ". An empty folder is
    // still appended, leaving a trailing separator, while a missing folder adds nothing. A
    // terminal subtitle drops its tty part when there is none, in either language.
    const std::vector<Case> cases = {
        {"terminal", terminal(42), english, QStringLiteral("Occupied · PID 42 · pts/3")},
        {"terminal without tty", terminal(42, std::nullopt), chinese, QStringLiteral("占用中 · PID 42")},
        {"desktop without folder", desktop(QStringLiteral("a"), Status::running), english,
         QStringLiteral("Running · Last active 8:01 PM")},
        {"desktop with folder", desktop(QStringLiteral("a"), Status::waiting, QStringLiteral("larkfold")), chinese,
         QStringLiteral("等待你 · 最后活跃 20:01 · larkfold")},
        {"empty folder counts", desktop(QStringLiteral("a"), Status::completed, QString()), english,
         QStringLiteral("Completed · Last active 8:01 PM · ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClaudeSessionRows::subtitle(c.session, c.text, shanghai), c.subtitle);
    }
    // Terminal sessions are running too, but only desktop sessions with running status count. The
    // waiting desktop session is also skipped, giving 1.
    EXPECT_EQ(
        ClaudeSessionRows::runningDesktopCount({terminal(1), terminal(2), desktop(QStringLiteral("a"), Status::running),
                                                desktop(QStringLiteral("b"), Status::waiting)}),
        1);

    Panel panel;
    const QStringList &calls = panel.recorded.calls;
    // With only terminal sessions there is no badge, and the clear button stays disabled, so
    // clicking it records nothing.
    panel.setClaude({terminal(1), terminal(2)});
    ClaudeSessionSection *section = panel.claude();
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->header()->badgeShown()) << "terminal sessions alone give no count";
    EXPECT_FALSE(section->clearButton()->isEnabled()) << "nothing completed";
    EXPECT_EQ(section->rows().at(0)->helpText(), QStringLiteral("Locate the active CLI terminal"));
    panel.view->show();
    QTest::mouseClick(section->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty());

    // With one running and one completed desktop session, the badge counts only the running one
    // and clear becomes enabled.
    panel.setClaude(
        {terminal(1), desktop(QStringLiteral("a"), Status::running), desktop(QStringLiteral("b"), Status::completed)});
    section = panel.claude();
    EXPECT_EQ(section->header()->badgeText(), QStringLiteral("1 running"));
    EXPECT_TRUE(section->clearButton()->isEnabled());
    QTest::mouseClick(section->clearButton(), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{"clear"});
    // The model orders the sessions; a desktop row is named after its session.
    SessionRow *row = nullptr;
    // Rows are found by accessible name rather than by index because the model decides their
    // order.
    for (SessionRow *candidate : section->rows())
        if (candidate->accessibleName() == QStringLiteral("Session a")) row = candidate;
    ASSERT_TRUE(row);
    EXPECT_EQ(row->helpText(), QStringLiteral("Open in Claude"));
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{"clear", "claude a"}));
}

// Twelve sessions are fed, but only visibleClaudeSessionLimit rows are built. The header sits
// outside the scroll area, so it does not scroll with the list.
TEST(SessionSectionTests, TenClaudeSessionsScrollUnderTheHeader) {
    Panel panel;
    QList<ClaudeCodeSession> sessions;
    for (int i = 0; i < 12; ++i)
        sessions << desktop(QStringLiteral("s%1").arg(i), Status::completed);
    panel.setClaude(sessions);
    panel.view->resize(panel.view->sizeHint());
    ClaudeSessionSection *section = panel.claude();
    EXPECT_EQ(section->rows().size(), StatusPanelModel::visibleClaudeSessionLimit);
    SectionScrollArea *area = section->scrollArea();
    EXPECT_FALSE(area->isAncestorOf(section->header()));
    // The list ends halfway down a row, so the cut plainly says there is more, and it scrolls.
    const int row = section->rows().first()->sizeHint().height();
    // The height modulo one row equals half a row: the visible list ends halfway through a row,
    // and it stays within maximumListHeight.
    EXPECT_EQ(area->height() % row, row / 2);
    EXPECT_LE(area->height(), SectionScrollArea::maximumListHeight);
    panel.view->show();
    QCoreApplication::processEvents();
    // Once the view is shown and laid out, a nonzero scroll maximum confirms the list extends past
    // what is visible.
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
}

TEST(SessionSectionTests, FiveClaudeSessionsShowWholeWhateverTheFontMakesOfARow) {
    // From one to five rows, the area fits them exactly and has no scroll range. At six, it shows
    // four whole rows and half of the fifth.
    for (int count = 1; count <= 6; ++count) {
        SCOPED_TRACE(count);
        Panel panel;
        QList<ClaudeCodeSession> sessions;
        for (int i = 0; i < count; ++i)
            sessions << desktop(QStringLiteral("s%1").arg(i), Status::running);
        panel.setClaude(sessions);
        ClaudeSessionSection *section = panel.claude();
        SectionScrollArea *area = section->scrollArea();
        const int row = section->rows().first()->sizeHint().height();
        // Ensures the rows have a real, font-measured height above 48 before the height arithmetic
        // is compared.
        ASSERT_GT(row, 48) << "rows are as tall as this desktop's fonts make them";
        panel.view->show();
        QCoreApplication::processEvents();
        if (count <= 5) {
            // Every row whole, without a sliver cut off the last one.
            EXPECT_EQ(area->height(), count * row);
            EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
        } else {
            EXPECT_EQ(area->height(), 4 * row + row / 2);
        }
    }
}

TEST(SessionSectionTests, ScrollListHeightsFollowTheRows) {
    struct Case {
        QList<int> heights;
        int expected;
    };
    // All cases use a limit of 260. Rows that fit give their sum: 4 × 53 = 212. A limit inside a
    // row with rows after it stops at that row's middle: six rows of 53 give 212 + 26 = 238, and
    // 300 then 53 gives 150. In the last row, a limit in the lower half shows the whole list
    // (265), while one in the upper half gives that row's middle, 240 + 50 = 290. A lone row
    // taller than the limit shows whole.
    const std::vector<Case> cases = {
        {{}, 0},
        {{53, 53, 53, 53}, 212},
        {{53, 53, 53, 53, 53}, 265},     // the limit falls in the last row's lower half
        {{53, 53, 53, 53, 53, 53}, 238}, // in a row with more below: its middle
        {{100, 100, 100, 100}, 250},     // the third row's middle
        {{100, 100, 40, 100}, 290},      // the limit falls in the last row's upper half
        {{300}, 300},                    // one tall row shows whole
        {{300, 53}, 150},
    };
    for (const auto &[heights, expected] : cases) {
        SCOPED_TRACE(heights.size());
        EXPECT_EQ(SectionScrollArea::fittedHeight(heights, 260), expected);
    }
}

// Gives both the task and CLI sections one row each. geometry().bottom() is one less than top plus
// height, hence the extra minus one when measuring the gap below the last row.
TEST(SessionSectionTests, ListSectionsLeaveFivePointsUnderTheirLastRow) {
    Panel panel;
    TaskStatusSnapshot task;
    task.id = QStringLiteral("t");
    task.taskName = QStringLiteral("Task");
    task.status = TaskExecutionStatus::done;
    task.startedAt = t;
    panel.model->updateTasks({task}, {}, {}, {{QStringLiteral("s"), CodexCLIProcess{1, std::nullopt}}}, true);
    QCoreApplication::processEvents();
    panel.view->resize(panel.view->sizeHint());
    panel.view->show();
    QCoreApplication::processEvents();
    CLIProcessSection *cli = panel.cli();
    ASSERT_TRUE(cli);
    EXPECT_EQ(cli->height() - cli->rows().last()->geometry().bottom() - 1, 5);
    auto *tasks = dynamic_cast<TaskSection *>(panel.view->sectionWidget(StatusPanelSection::tasks));
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->height() - tasks->rows().last()->geometry().bottom() - 1, 5);

    // For the Claude section, the gap is measured under the scroll area, since its rows live
    // inside it.
    panel.setClaude({desktop(QStringLiteral("a"), Status::running)});
    QCoreApplication::processEvents();
    ClaudeSessionSection *claude = panel.claude();
    ASSERT_TRUE(claude);
    EXPECT_EQ(claude->height() - claude->scrollArea()->geometry().bottom() - 1, 5);
}

TEST(SessionSectionTests, NoSectionStartsThePulseClock) {
    // Only task rows pulse: running threads, processes and Claude sessions keep the timer off.
    Panel panel;
    CodexDesktopThreadSnapshot thread;
    thread.id = QStringLiteral("00000000-0000-0000-0000-000000000001");
    thread.title = QStringLiteral("x");
    thread.status = CodexDesktopThreadStatus::running;
    // The thread is both running and grouped, and a CLI process is present, yet the clock must
    // stay stopped.
    panel.model->updateTasks({}, {thread}, {CodexDesktopThreadGroup(CodexDesktopThreadNode{thread, {}})},
                             {{QStringLiteral("s"), CodexCLIProcess{1, std::nullopt}}}, false);
    panel.view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.view->sectionWidget(StatusPanelSection::desktopThreads));
    EXPECT_FALSE(panel.view->pulseClock().isTicking());
    // Adding a running Claude session must not start the clock either.
    panel.setClaude({desktop(QStringLiteral("a"), Status::running)});
    EXPECT_TRUE(panel.claude());
    EXPECT_FALSE(panel.view->pulseClock().isTicking());
}

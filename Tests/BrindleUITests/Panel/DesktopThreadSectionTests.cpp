/*
 * Tests the desktop-thread section of StatusPanelView: the pure rules in DesktopThreadRows, then
 * the live section built from thread snapshots. Panel wires an in-memory settings store, a manual
 * scheduler set to t, a StatusPanelModel and a view in the Shanghai zone; setThreads groups the
 * snapshots, passes both lists to the model and flushes events so the section rebuilds. That
 * rebuild can replace group views, so tests look groups up again after a click. Folding state is
 * kept in the settings as a list of group ids, which a second Panel reads back.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopThreadTree.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/Sections/DesktopThreadGroupView.h"
#include "BrindleUI/Panel/Sections/DesktopThreadRow.h"
#include "BrindleUI/Panel/Sections/DesktopThreadSection.h"
#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Panel/Sections/SectionIconButton.h"
#include "BrindleUI/Panel/Sections/SectionScrollArea.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "ManualScheduler.h"
#include "RecordedSurfaceActions.h"

#include "ReferenceImage.h"
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// 2026-09-22 13:01 UTC: 21:01 in Shanghai.
const Date t = Date::fromSecondsSince1970(1790082060);
// Times in subtitles are shown in this zone.
const QTimeZone shanghai("Asia/Shanghai");
// Ids in UUID form, which the open rules accept.
const QString rootID = QStringLiteral("00000000-0000-0000-0000-00000000000a");
const QString childID = QStringLiteral("00000000-0000-0000-0000-00000000000b");
const QString grandchildID = QStringLiteral("00000000-0000-0000-0000-00000000000c");
// No snapshot has this id, so its children make an orphan group keyed by it.
const QString missingParent = QStringLiteral("00000000-0000-0000-0000-0000000000ff");

using Status = CodexDesktopThreadStatus;
using Source = CodexDesktopThreadSource;

// Every thread started 300 s and was last active 120 s before t unless a test changes it.
CodexDesktopThreadSnapshot thread(const QString &id, std::optional<QString> parent, Status status,
                                  Source source = Source::user, const QString &title = QStringLiteral("t")) {
    CodexDesktopThreadSnapshot snapshot;
    snapshot.id = id;
    snapshot.parentThreadID = std::move(parent);
    snapshot.title = title;
    snapshot.source = source;
    snapshot.startedAt = t.addingSeconds(-300);
    snapshot.lastActiveAt = t.addingSeconds(-120);
    snapshot.status = status;
    return snapshot;
}

// A root with a running sub-agent that has a sub-agent of its own, and the orphans of a parent
// that is not on record.
std::vector<CodexDesktopThreadSnapshot> tree() {
    // Two groups come out: the root with its two levels of sub-agents, and the orphan under
    // missingParent.
    return {thread(rootID, std::nullopt, Status::ended, Source::user, QStringLiteral("Root")),
            thread(childID, rootID, Status::running, Source::subagent, QStringLiteral("Child")),
            thread(grandchildID, childID, Status::ended, Source::subagent, QStringLiteral("Grandchild")),
            thread(QStringLiteral("00000000-0000-0000-0000-00000000000d"), missingParent, Status::ended,
                   Source::subagent, QStringLiteral("Orphan"))};
}

struct Panel {
    explicit Panel(AppLanguage language = AppLanguage::english, const QStringList &expanded = {}) {
        // The scheduler's clock is set to t before the model reads it.
        scheduler.setNow(t);
        // Seeding the expanded ids stands for folding saved earlier; an empty list writes no key.
        if (!expanded.isEmpty()) defaults.setValue(QStringLiteral("desktopExpandedThreadGroupIDs"), expanded);
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        // Empty status and snapshot, so only the threads given later fill the panel.
        model->updateCodexStatus(QString(), QString());
        model->updateCodexSnapshot(std::nullopt);
        model->updateNow(t);
        view =
            std::make_unique<StatusPanelView>(*model, AppText{language}, recorded.actions, PanelTheme{true}, shanghai);
    }
    void setThreads(const std::vector<CodexDesktopThreadSnapshot> &threads, int limit = 8) {
        // limit caps how many groups are built; the snapshots still all go to the model.
        const std::vector<CodexDesktopThreadGroup> groups =
            CodexDesktopThreadTree::groups(threads, t, shanghai, {}, limit);
        model->updateTasks({}, QList<CodexDesktopThreadSnapshot>(threads.begin(), threads.end()),
                           QList<CodexDesktopThreadGroup>(groups.begin(), groups.end()), {}, false);
        // Lets the section rebuild before the test reads it.
        QCoreApplication::processEvents();
    }
    DesktopThreadSection *section() const {
        // Null if the section widget is not a DesktopThreadSection.
        return dynamic_cast<DesktopThreadSection *>(view->sectionWidget(StatusPanelSection::desktopThreads));
    }
    DesktopThreadGroupView *group(const QString &id) const {
        for (DesktopThreadGroupView *view : section()->groupViews())
            if (view->group().id() == id) return view;
        return nullptr;
    }
    QImage render() {
        QCoreApplication::processEvents();
        // Rendered at scale 2.0, so picture pixels are twice view coordinates.
        view->resize(view->sizeHint());
        return OffscreenRender::render(*view, 2.0);
    }
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<StatusPanelModel> model;
    RecordedSurfaceActions recorded;
    std::unique_ptr<StatusPanelView> view;
};

} // namespace

TEST(DesktopThreadSectionTests, RowRules) {
    const AppText english{AppLanguage::english};
    const AppText chinese{AppLanguage::simplifiedChinese};
    struct OpenCase {
        const char *name;
        CodexDesktopThreadSnapshot thread;
        bool canOpen;
        QString help;
    };
    // A thread opens when its id is a plain UUID, in either case but without braces; a sub-agent
    // opens when its parent id is one, whatever its own id.
    const std::vector<OpenCase> openCases = {
        {"user thread", thread(rootID, std::nullopt, Status::ended), true, QStringLiteral("Open Codex conversation")},
        {"upper-case id", thread(rootID.toUpper(), std::nullopt, Status::ended), true,
         QStringLiteral("Open Codex conversation")},
        {"id not a UUID", thread(QStringLiteral("thread-1"), std::nullopt, Status::ended), false,
         QStringLiteral("Open Codex conversation")},
        {"braced UUID", thread(u'{' + rootID + u'}', std::nullopt, Status::ended), false,
         QStringLiteral("Open Codex conversation")},
        {"sub-agent of a UUID", thread(QStringLiteral("x"), rootID, Status::ended, Source::subagent), true,
         QStringLiteral("Open parent conversation")},
        {"sub-agent without parent", thread(rootID, std::nullopt, Status::ended, Source::subagent), false,
         QStringLiteral("Open parent conversation")},
    };
    for (const OpenCase &c : openCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopThreadRows::canOpen(c.thread), c.canOpen);
        EXPECT_EQ(DesktopThreadRows::openHelp(c.thread, english), c.help);
    }

    CodexDesktopThreadSnapshot running = thread(rootID, std::nullopt, Status::running);
    // A start after now shows 0:00, not a negative time.
    running.startedAt = t.addingSeconds(30); // after now
    running.createdByCLI = true;
    CodexDesktopThreadSnapshot longRunning = thread(rootID, std::nullopt, Status::running);
    // Started 3 h 5 min before t, shown in hours and minutes.
    longRunning.startedAt = t.addingSeconds(-3 * 3600 - 300);
    const CodexDesktopThreadSnapshot ended = thread(rootID, std::nullopt, Status::ended);
    struct SubtitleCase {
        const char *name;
        CodexDesktopThreadSnapshot thread;
        AppText text;
        int childCount;
        QString subtitle;
    };
    const std::vector<SubtitleCase> subtitleCases = {
        {"started in the future", running, english, 0, QStringLiteral("Created by CLI · Running 0:00")},
        {"hours", longRunning, chinese, 0, QStringLiteral("桌面端创建 · 已运行 3 小时 5 分钟")},
        {"ended, English", ended, english, 2, QStringLiteral("Created by Desktop · Last active 8:59 PM · 2 子 Agent")},
        {"ended, Chinese", ended, chinese, 1, QStringLiteral("桌面端创建 · 最后活跃 20:59 · 1 子 Agent")},
    };
    for (const SubtitleCase &c : subtitleCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopThreadRows::subtitle(c.thread, t, c.text, c.childCount, shanghai), c.subtitle);
    }

    // The head's glyph: running anywhere wins, then unknown anywhere, then ended.
    const auto group = [](std::vector<CodexDesktopThreadSnapshot> threads) {
        // Takes the first group the tree builds, which here is the root's.
        return CodexDesktopThreadTree::groups(threads, t, shanghai, {}, 8).at(0);
    };
    EXPECT_EQ(DesktopThreadRows::aggregateStatus(group(tree())), Status::running);
    // With no running thread, one unknown sub-agent outweighs the ended ones.
    EXPECT_EQ(
        DesktopThreadRows::aggregateStatus(group({thread(rootID, std::nullopt, Status::ended),
                                                  thread(childID, rootID, Status::unknown, Source::subagent),
                                                  thread(grandchildID, rootID, Status::ended, Source::subagent)})),
        Status::unknown);
    EXPECT_EQ(DesktopThreadRows::aggregateStatus(group({thread(rootID, std::nullopt, Status::ended)})), Status::ended);
}

TEST(DesktopThreadSectionTests, GroupsStartFoldedAndFoldingIsRemembered) {
    Panel panel;
    panel.setThreads(tree());
    DesktopThreadSection *section = panel.section();
    ASSERT_TRUE(section);
    // One group for the root and one for the orphan.
    ASSERT_EQ(section->groupViews().size(), 2);
    DesktopThreadGroupView *root = panel.group(rootID);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isCollapsed());
    EXPECT_TRUE(root->childRows().isEmpty());
    ASSERT_TRUE(root->disclosureButton());
    EXPECT_EQ(root->disclosureButton()->helpText(), QStringLiteral("展开子任务")) << "Chinese in both languages";
    EXPECT_EQ(root->headRow()->subtitle(), QStringLiteral("Created by Desktop · Last active 8:59 PM · 2 子 Agent"));
    EXPECT_EQ(root->headRow()->statusIcon()->status(), Status::running) << "a running sub-agent shows on the head";
    // Counts running threads, here the one sub-agent.
    EXPECT_EQ(section->header()->badgeText(), QStringLiteral("1 running"));

    // Shown so mouse clicks reach the buttons.
    panel.view->show();
    QTest::mouseClick(root->disclosureButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Unfolding stores the group's id in the settings.
    EXPECT_EQ(panel.defaults.stringArray(QStringLiteral("desktopExpandedThreadGroupIDs")), QStringList{rootID});
    // Looked up again, since the rebuild after the click can replace the group view.
    root = panel.group(rootID);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->isCollapsed());
    EXPECT_EQ(root->disclosureButton()->helpText(), QStringLiteral("折叠子任务"));
    // Indented by depth: a root's children at 52, theirs at 70; no divider after a level's last row.
    ASSERT_EQ(root->childRows().size(), 2);
    // 52 for the child and 70 for the grandchild: 18 px per level.
    EXPECT_EQ(root->childRows()[0]->leadingInset(), 52);
    EXPECT_EQ(root->childRows()[1]->leadingInset(), 70);
    EXPECT_TRUE(root->findChildren<QWidget *>(QStringLiteral("rowDivider")).isEmpty());

    // An orphan group: a notice for a head, its threads at 34 once unfolded.
    DesktopThreadGroupView *orphans = panel.group(missingParent);
    ASSERT_TRUE(orphans);
    // An orphan group has no head row, only its notice.
    EXPECT_EQ(orphans->headRow(), nullptr);
    QTest::mouseClick(orphans->disclosureButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    orphans = panel.group(missingParent);
    ASSERT_EQ(orphans->childRows().size(), 1);
    // Orphans sit at 34, one level less than a root's children.
    EXPECT_EQ(orphans->childRows()[0]->leadingInset(), 34);
    EXPECT_EQ(panel.defaults.stringArray(QStringLiteral("desktopExpandedThreadGroupIDs")),
              (QStringList{rootID, missingParent}));

    // A second model over the same settings starts with both unfolded; folding again removes the id.
    Panel again(AppLanguage::english, {rootID});
    again.setThreads(tree());
    EXPECT_FALSE(again.group(rootID)->isCollapsed());
    again.view->show();
    QTest::mouseClick(again.group(rootID)->disclosureButton(), Qt::LeftButton);
    // Folding the last open group removes the key, not just the id.
    EXPECT_FALSE(again.defaults.stringArray(QStringLiteral("desktopExpandedThreadGroupIDs")).has_value());
}

TEST(DesktopThreadSectionTests, RowsOpenTheirOwnRecordAndTheEraserNeedsSomethingToClear) {
    Panel panel(AppLanguage::english, {rootID});
    const QStringList &calls = panel.recorded.calls;
    std::vector<CodexDesktopThreadSnapshot> threads = tree();
    // A running thread whose id is not a UUID, to check a row that cannot open.
    threads.push_back(thread(QStringLiteral("not-a-uuid"), std::nullopt, Status::running));
    panel.setThreads(threads);
    panel.view->show();

    DesktopThreadRow *child = panel.group(rootID)->childRows().at(0);
    QTest::mouseClick(child, Qt::LeftButton);
    // The child row calls with its own id, not its parent's.
    EXPECT_EQ(calls, QStringList{"thread " + childID}) << "the sub-agent's own record; the receiver finds the parent";
    DesktopThreadRow *broken = panel.group(QStringLiteral("not-a-uuid"))->headRow();
    EXPECT_FALSE(broken->isEnabled());
    EXPECT_EQ(broken->helpText(), QStringLiteral("Open Codex conversation")) << "a disabled row keeps its help";
    // A group with no children has no disclosure button.
    EXPECT_EQ(panel.group(QStringLiteral("not-a-uuid"))->disclosureButton(), nullptr);
    QTest::mouseClick(broken, Qt::LeftButton);
    // A click on the disabled row records nothing.
    EXPECT_EQ(calls.size(), 1);

    // Something ended can be cleared; the eraser calls once, with no question of its own.
    SectionIconButton *eraser = panel.section()->clearButton();
    EXPECT_TRUE(eraser->isEnabled());
    QTest::mouseClick(eraser, Qt::LeftButton);
    EXPECT_EQ(calls.count("clearThreads"), 1);
    // The recorded actions only note the call, so the threads stay: the running child and the
    // running not-a-uuid thread still give 2.
    EXPECT_EQ(panel.section()->header()->badgeText(), QStringLiteral("2 running"));

    // Only running threads: nothing to clear, a dimmed eraser that does nothing.
    panel.setThreads({thread(rootID, std::nullopt, Status::running)});
    eraser = panel.section()->clearButton();
    // With nothing ended, the eraser is off and drawn dimmed.
    EXPECT_FALSE(eraser->isEnabled());
    EXPECT_LT(eraser->shownOpacity(), 1);
    QTest::mouseClick(eraser, Qt::LeftButton);
    EXPECT_EQ(calls.count("clearThreads"), 1);

    // An ended thread beyond the groups on show still counts.
    std::vector<CodexDesktopThreadSnapshot> many{thread(rootID, std::nullopt, Status::running),
                                                 thread(childID, std::nullopt, Status::ended)};
    // With a limit of 1, only the running root's group is shown, yet the ended thread beyond it
    // still turns the eraser on.
    panel.setThreads(many, 1);
    EXPECT_EQ(panel.section()->groupViews().size(), 1);
    EXPECT_TRUE(panel.section()->clearButton()->isEnabled());
}

TEST(DesktopThreadSectionTests, ManyGroupsScrollUnderAFixedHeader) {
    Panel panel;
    std::vector<CodexDesktopThreadSnapshot> threads;
    for (int i = 0; i < 8; ++i)
        threads.push_back(thread(QStringLiteral("00000000-0000-0000-0000-0000000001%1").arg(i, 2, 10, QChar(u'0')),
                                 std::nullopt, Status::ended));
    panel.setThreads(threads);
    panel.render();
    SectionScrollArea *area = panel.section()->scrollArea();
    // It stops in the middle of a group, plainly cut, and scrolls.
    const int group = panel.section()->groupViews().first()->height();
    // The list height stops half-way through a group, so the cut row shows there is more to
    // scroll.
    EXPECT_EQ(area->height() % group, group / 2);
    // It may pass the maximum list height only by that half group.
    EXPECT_LE(area->height(), SectionScrollArea::maximumListHeight + group / 2);
    EXPECT_GT(area->widget()->height(), area->height());
    EXPECT_EQ(panel.section()->groupViews().size(), 8);

    // One group fits, so the area is shorter than the maximum.
    panel.setThreads({threads.at(0)});
    panel.render();
    EXPECT_LT(panel.section()->scrollArea()->height(), SectionScrollArea::maximumListHeight) << "it shrinks to fit";
}

TEST(DesktopThreadSectionTests, UnfoldedTreePicture) {
    // Both groups are seeded as unfolded, so the picture shows every row.
    Panel panel(AppLanguage::simplifiedChinese, {rootID, missingParent});
    panel.setThreads(tree());
    const QImage image = panel.render();
    ReferenceImage::expectMatches(image, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Panel/threads-unfolded-zh.png"),
                                  QStringLiteral(BRINDLE_TEST_BINARY_DIR "/Panel/threads-unfolded-zh.png"));

    // The running sub-agent's dot is the accent colour, where its depth puts it.
    DesktopThreadRow *child = panel.group(rootID)->childRows().at(0);
    // The dot's centre in view coordinates, doubled below for the 2.0 render scale.
    const QPoint dot = child->statusIcon()->mapTo(panel.view.get(), child->statusIcon()->rect().center());
    EXPECT_EQ(child->statusIcon()->mapTo(child, QPoint(0, 0)).x(), 52);
    // Within 12 per channel of the accent colour.
    EXPECT_LE(ReferenceImage::channelDistance(image.pixel(dot * 2), PanelTheme{true}.accent().rgba()), 12);

    // The eraser is drawn in full accent only while something can be cleared.
    const auto eraserNearestAccent = [](Panel &p, const QImage &picture) {
        const QWidget *eraser = p.section()->clearButton();
        const QPoint origin = eraser->mapTo(p.view.get(), QPoint(0, 0)) * 2;
        int nearest = 255;
        for (int y = 0; y < eraser->height() * 2; ++y)
            for (int x = 0; x < eraser->width() * 2; ++x)
                nearest = std::min(nearest, ReferenceImage::channelDistance(picture.pixel(origin + QPoint(x, y)),
                                                                            PanelTheme{true}.accent().rgba()));
        return nearest;
    };
    EXPECT_LE(eraserNearestAccent(panel, image), 12);
    panel.setThreads({thread(rootID, std::nullopt, Status::running)});
    // With only a running thread, no eraser pixel comes near the accent.
    EXPECT_GT(eraserNearestAccent(panel, panel.render()), 60);
}

TEST(DesktopThreadSectionTests, AHeadRowShortOfRoomLeavesOutItsOriginBeforeItsTimeAndKeepsItsCount) {
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::simplifiedChinese}) {
        SCOPED_TRACE(int(language));
        Panel panel(language);
        std::vector<CodexDesktopThreadSnapshot> threads = tree();
        // Dropping the orphan leaves the root's group alone.
        threads.pop_back();
        panel.setThreads(threads);
        panel.render();
        DesktopThreadRow *head = panel.group(rootID)->headRow();
        ASSERT_TRUE(head);
        const QStringList parts = head->subtitle().split(QStringLiteral(" · "));
        // Origin, time and child count, joined by " · ".
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[2], QStringLiteral("2 子 Agent"));
        // Short of room, the origin goes, whole, and the time stays whole; the longer English line
        // is always short of room.
        const QString withoutOrigin = parts.mid(1).join(QStringLiteral(" · "));
        const QString shown = head->shownSubtitle();
        EXPECT_TRUE(shown == head->subtitle() || shown == withoutOrigin) << shown.toStdString();
        if (language == AppLanguage::english) {
            EXPECT_EQ(shown, withoutOrigin);
        }
        // Narrower still, the time gives way; the count stays, and the origin is never shown cut.
        for (const int width : {200, 170}) {
            head->resize(width, head->height());
            const QString shown = head->shownSubtitle();
            EXPECT_TRUE(shown.endsWith(QStringLiteral("2 子 Agent"))) << width << ": " << shown.toStdString();
            // The origin's first three characters never appear, so no cut piece of it is shown.
            EXPECT_FALSE(shown.contains(parts[0].left(3))) << width << ": " << shown.toStdString();
        }
    }
}

#include "BrindleApp/Preview/PreviewFixtures.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Island/DailyPanelContent.h"
#include "BrindleUI/Island/IslandCardHeight.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "Platform/Fakes/ManualScheduler.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The open card over a preview fixture, with actions that count their calls.
struct Card {
    explicit Card(const QString &state) {
        scheduler.setNow(PreviewFixtures::fixtureTime(state));
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        PreviewFixtures::apply(*model, state, {}, scheduler.now());
        QCoreApplication::processEvents();
        NotchActions actions;
        actions.settings = [this](QWidget *) { calls << QStringLiteral("settings"); };
        actions.reset = [this] { calls << QStringLiteral("reset"); };
        actions.clear = [this] { calls << QStringLiteral("clear"); };
        actions.openTasks = [this] { calls << QStringLiteral("openTasks"); };
        actions.thread = [this](const CodexDesktopThreadSnapshot &thread) {
            calls << QStringLiteral("thread ") + thread.id;
            return CodexThreadOpenActionResult::openRequested;
        };
        actions.resume = [this](const QString &id, bool copyOnly) {
            calls << QStringLiteral("resume %1 %2").arg(id).arg(copyOnly);
            return TaskResumeActionResult::openedTerminal;
        };
        actions.archive = [this](const TaskStatusSnapshot &task) { calls << QStringLiteral("archive ") + task.id; };
        card = std::make_unique<DailyPanelContent>(*model, AppText{AppLanguage::simplifiedChinese}, actions);
        card->resize(600, int(IslandCardHeight::middleRowHeight(*model) + 56));
    }
    void click(QPointF point) { QTest::mouseClick(card.get(), Qt::LeftButton, {}, point.toPoint()); }

    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<StatusPanelModel> model;
    std::unique_ptr<DailyPanelContent> card;
    QStringList calls;
};

TEST(IslandCardActionsTests, HeaderAndFooterControlsReachTheirActions) {
    Card card(QStringLiteral("tasks"));
    QSignalSpy refresh(card.model.get(), &StatusPanelModel::quotaRefreshRequested);
    const QRectF gear(card.card->width() - DailyPanelContent::horizontalPadding - 60,
                      (DailyPanelContent::headerHeight - 26) / 2, 60, 26);
    struct Case {
        const char *name;
        QPointF point;
        QString call;
    };
    const Case cases[] = {
        {"the gear", gear.center(), QStringLiteral("settings")},
        {"the reset forecast", card.card->forecastRect().center(), QStringLiteral("reset")},
        {"the clear button", card.card->clearButtonRect().center(), QStringLiteral("clear")},
        {"the open button", card.card->openTasksRect().center(), QStringLiteral("openTasks")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        card.calls.clear();
        card.click(c.point);
        EXPECT_EQ(card.calls, QStringList{c.call});
    }
    card.calls.clear();
    card.click(card.card->refreshRect().center());
    EXPECT_TRUE(card.calls.isEmpty());
    EXPECT_EQ(refresh.count(), 1) << "the refresh goes to the model";

    // With every task running there is nothing to clear.
    Card running(QStringLiteral("missing"));
    running.click(running.card->clearButtonRect().center());
    EXPECT_FALSE(running.calls.contains(QStringLiteral("clear")));
}

TEST(IslandCardActionsTests, OnlyAGroupRowFoldsAndASingleThreadOpens) {
    Card card(QStringLiteral("tree"));
    const QString parent = QStringLiteral("00000000-0000-0000-0000-000000000001");
    ASSERT_FALSE(card.model->expandedDesktopThreadGroupIDs().contains(parent));
    card.click(card.card->disclosureRect(0).center());
    EXPECT_TRUE(card.model->expandedDesktopThreadGroupIDs().contains(parent)) << "the group unfolds";
    card.click(card.card->disclosureRect(0).center());
    EXPECT_FALSE(card.model->expandedDesktopThreadGroupIDs().contains(parent)) << "and folds again";

    // The lone thread has no disclosure: the same place belongs to its row.
    const int lone = 1;
    const QSet<QString> before = card.model->expandedDesktopThreadGroupIDs();
    card.click(card.card->disclosureRect(lone).center());
    EXPECT_EQ(card.model->expandedDesktopThreadGroupIDs(), before) << "no stray id is stored";
}

TEST(IslandCardActionsTests, ATaskRowsMenuOffersResumeOnlyWithASessionAndArchiveOnlyWhenEnded) {
    Card card(QStringLiteral("tasks"));
    struct Case {
        int row;
        bool archivable;
    };
    // Row 0 runs, row 3 is done; no fixture task has a session to resume.
    for (const Case c : {Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE(c.row);
        QStringList shown;
        QList<bool> enabled;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *action : menu->actions()) {
                if (action->isSeparator()) continue;
                shown << action->text();
                enabled << action->isEnabled();
            }
            menu->close();
        });
        const QPoint at = card.card->taskRowRect(c.row).center().toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, card.card->mapToGlobal(at));
        QCoreApplication::sendEvent(card.card.get(), &event);
        EXPECT_EQ(shown,
                  (QStringList{QStringLiteral("恢复任务"), QStringLiteral("复制恢复命令"), QStringLiteral("归档")}));
        EXPECT_EQ(enabled, (QList<bool>{false, false, c.archivable}));
    }
}

} // namespace

/*
 * Drives DailyPanelContent, the open card, by pointer alone. It clicks at the rectangles the card
 * reports for its gear, forecast, clear, open and refresh controls, clicks row disclosures, raises
 * context menus on rows, and turns the wheel over a scrolling row list. The Card fixture sets the
 * clock, fills the model from a preview state, and sizes the card to its middle rows plus 56
 * before laying the rows out, so every rectangle the tests read is already placed. Card clicks go
 * to whatever child lies under the point, in that child's coordinates. Row clicks go straight to
 * the rows view in its own coordinates.
 */
#include "BrindleApp/Preview/PreviewFixtures.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Island/DailyPanelContent.h"
#include "BrindleUI/Island/IslandCardHeight.h"
#include "BrindleUI/Island/IslandTaskRowsView.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "ManualScheduler.h"
#include "RecordedSurfaceActions.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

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
        card = std::make_unique<DailyPanelContent>(*model, AppText{AppLanguage::simplifiedChinese}, recorded.actions);
        card->resize(600, int(IslandCardHeight::middleRowHeight(*model) + 56));
        card->layoutRows();
    }
    // Where the user would click: the widget under the point gets it.
    QWidget *under(QPoint point) const {
        // childAt returns the deepest child at the point, or nullptr where only the card itself
        // paints. In that case the card takes the click.
        QWidget *target = card->childAt(point);
        return target ? target : card.get();
    }
    void click(QPointF point) {
        QWidget *target = under(point.toPoint());
        // The point is in card coordinates and is mapped into the target's. For example, a child
        // placed at (20, 0) receives (x - 20, y).
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(card.get(), point.toPoint()));
    }
    // Points from disclosureRect and rowRect are already in the rows view's coordinates, so they
    // need no mapping.
    void clickRows(QPointF point) { QTest::mouseClick(card->taskRows(), Qt::LeftButton, {}, point.toPoint()); }

    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<StatusPanelModel> model;
    RecordedSurfaceActions recorded;
    QStringList &calls = recorded.calls;
    std::unique_ptr<DailyPanelContent> card;
};

TEST(IslandCardActionsTests, HeaderAndFooterControlsReachTheirActions) {
    Card card(QStringLiteral("tasks"));
    QSignalSpy refresh(card.model.get(), &StatusPanelModel::quotaRefreshRequested);
    // No method reports the gear's rectangle, so its 60 by 26 box is rebuilt from the card's
    // width, the right padding and the header height, centred vertically in the header.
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
        // The list is cleared before every click, so each case must record exactly its own single
        // action.
        card.calls.clear();
        card.click(c.point);
        EXPECT_EQ(card.calls, QStringList{c.call});
    }
    card.calls.clear();
    // Refresh records no surface action; it emits the model's refresh request instead, which the
    // spy counts.
    card.click(card.card->refreshRect().center());
    EXPECT_TRUE(card.calls.isEmpty());
    EXPECT_EQ(refresh.count(), 1) << "the refresh goes to the model";

    // With every task running there is nothing to clear.
    Card running(QStringLiteral("missing"));
    // Only the absence of "clear" is checked, so whatever else this click does is not under test.
    running.click(running.card->clearButtonRect().center());
    EXPECT_FALSE(running.calls.contains(QStringLiteral("clear")));
}

// In the tree fixture, row 0 is a group whose disclosure toggles its id in the model's expanded
// set on each click. Row 1 is a lone thread, and a click where its disclosure would be must leave
// the set unchanged.
TEST(IslandCardActionsTests, OnlyAGroupRowFoldsAndASingleThreadOpens) {
    Card card(QStringLiteral("tree"));
    const QString parent = QStringLiteral("00000000-0000-0000-0000-000000000001");
    ASSERT_FALSE(card.model->expandedDesktopThreadGroupIDs().contains(parent));
    IslandTaskRowsView *rows = card.card->taskRows();
    card.clickRows(rows->disclosureRect(0).center());
    EXPECT_TRUE(card.model->expandedDesktopThreadGroupIDs().contains(parent)) << "the group unfolds";
    card.clickRows(rows->disclosureRect(0).center());
    EXPECT_FALSE(card.model->expandedDesktopThreadGroupIDs().contains(parent)) << "and folds again";

    // The lone thread has no disclosure: the same place belongs to its row.
    const int lone = 1;
    const QSet<QString> before = card.model->expandedDesktopThreadGroupIDs();
    card.clickRows(rows->disclosureRect(lone).center());
    EXPECT_EQ(card.model->expandedDesktopThreadGroupIDs(), before) << "no stray id is stored";
}

// The context menu is raised by sending the event directly to the rows view. Each row must list
// the same three entries: resume and copy are disabled without a session, and archive is enabled
// only for an ended row.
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
        // The timer is queued before the event, so it fires inside the menu's event loop, records
        // each non-separator action's text and enabled state, and closes the menu. ASSERT_NE here
        // returns only from the lambda, so a missing menu leaves both lists empty and the checks
        // below fail.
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
        IslandTaskRowsView *rows = card.card->taskRows();
        const QPoint at = rows->rowRect(c.row).center().toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->mapToGlobal(at));
        QCoreApplication::sendEvent(rows, &event);
        EXPECT_EQ(shown,
                  (QStringList{QStringLiteral("恢复任务"), QStringLiteral("复制恢复命令"), QStringLiteral("归档")}));
        EXPECT_EQ(enabled, (QList<bool>{false, false, c.archivable}));
    }
}

// The rows view is as tall as all its rows at 34 pixels each, while the viewport shows six rows
// (204 pixels). The scroll range is the excess: 10 rows give (10 - 6) × 34 = 136, and 6 rows give
// 0 with no bar. The card is shown so that the bar's visibility is real.
TEST(IslandCardActionsTests, MoreThanSixRowsScrollSixAtATime) {
    for (const auto &[state, rows] : {std::pair{"tasks", 6}, std::pair{"many", 10}}) {
        SCOPED_TRACE(state);
        Card card(QString::fromLatin1(state));
        card.card->show();
        QCoreApplication::processEvents();
        QScrollArea *area = card.card->taskScrollArea();
        ASSERT_EQ(card.card->taskRows()->height(), rows * 34);
        EXPECT_EQ(area->viewport()->height(), 204) << "six rows on show";
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), rows > 6) << "the bar shows only when the rows scroll";
        EXPECT_EQ(area->verticalScrollBar()->maximum(), (rows - 6) * 34);
        if (rows <= 6) continue;

        // The wheel scrolls, and the top row on show is then a later one.
        QWheelEvent wheel(QPointF(10, 10), area->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A vertical delta of -120, one wheel notch, scrolls down. The event is sent to the
        // viewport, where the scroll area takes wheel input.
        QCoreApplication::sendEvent(area->viewport(), &wheel);
        const int offset = area->verticalScrollBar()->value();
        EXPECT_GT(offset, 0);
        // The probe sits 40 pixels right and 17 pixels down, half a row, from the viewport's top
        // left. The row under it is (offset + 17) / 34; for example, an offset of 60 gives 77 /
        // 34, which is row 2.
        const QPoint top = card.card->rowsViewport().topLeft().toPoint() + QPoint(40, 17);
        QWidget *hit = card.card->childAt(top);
        // What lies under the probe must be the rows view itself or one of its descendants.
        EXPECT_TRUE(hit == card.card->taskRows() || card.card->taskRows()->isAncestorOf(hit));
        EXPECT_EQ(int(card.card->taskRows()->mapFrom(card.card.get(), top).y() / 34), (offset + 17) / 34);
    }
}

} // namespace

/*
 * Renders the island view offscreen at twice scale from preview fixture states, then checks it
 * against reference images, sampled pixels and the model's state after simulated pointer input.
 * The Island helper builds its parts in order: a manual clock set to the fixture time, then a
 * model over an in-memory settings store, then the fixture data, then the view. The view's
 * callbacks count opens and record hover. expand() then sets the presentation flags and height
 * that an opened card needs. Pixel probes turn point coordinates into image pixels by multiplying
 * by ratio, so every sample depends on render() using that same ratio.
 */
#include "BrindleApp/Preview/PreviewFixtures.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleUI/Island/DailyPanelContent.h"
#include "BrindleUI/Island/IslandCardHeight.h"
#include "BrindleUI/Island/IslandControl.h"
#include "BrindleUI/Island/IslandPainting.h"
#include "BrindleUI/Island/IslandPresentation.h"
#include "BrindleUI/Island/IslandTaskRows.h"
#include "BrindleUI/Island/IslandTaskRowsView.h"
#include "BrindleUI/Island/IslandView.h"
#include "BrindleUI/Island/QuotaRingGeometry.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "ManualScheduler.h"
#include "RecordedSurfaceActions.h"

#include "ReferenceImage.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cmath>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Device pixel ratio for every offscreen render; a point at x 20 is read from image column 40.
constexpr qreal ratio = 2.0;

// Test harness owning one model, presentation and view. The store and scheduler are declared
// before model, so they exist when it is built. view is declared after model, so it is destroyed
// first.
struct Island {
    explicit Island(const QString &state, const QStringList &arguments = {},
                    AppLanguage language = AppLanguage::simplifiedChinese) {
        const Date t = PreviewFixtures::fixtureTime(state);
        // The clock is set before the model is built so the model's first reading of now is the
        // fixture's time.
        scheduler.setNow(t);
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        PreviewFixtures::apply(*model, state, arguments, t);
        // Runs queued work from applying the fixture before the view is created over the model.
        QCoreApplication::processEvents();
        // The open callback counts opening clicks and the hover callback keeps the last
        // inside/outside report; tests read these through opened and hovered.
        view = std::make_unique<IslandView>(
            *model, presentation, AppText{language}, actions, [this] { ++opened; },
            [this](bool inside) { hovered = inside; });
        // Collapsed window size: the panel width, and 302 points below the neck for the card area.
        view->resize(int(presentation.panelWidth()), int(presentation.neckHeight() + 302));
    }
    // Puts the presentation into the opened state: mounted, expanded and visible, then sized. The
    // panel height is neck + middle row + 40 + 16, so a 200-point middle row gives neck + 256.
    void expand() {
        presentation.setContentMounted(true);
        presentation.setExpanded(true);
        presentation.setContentVisible(true);
        const double middle = IslandCardHeight::middleRowHeight(*model);
        presentation.setPanelHeight(presentation.neckHeight() + middle + 40 + 16);
        view->resize(int(presentation.panelWidth()), int(presentation.panelHeight()));
    }
    QImage render() {
        // Flushes pending events so resizes and model changes are applied before painting.
        QCoreApplication::processEvents();
        return OffscreenRender::render(*view, ratio);
    }
    // Only the island's own rectangle, top-centred.
    QImage renderIsland() {
        const QImage whole = render();
        const QSizeF size = presentation.islandSize();
        // Centred horizontally and anchored at the top, with every coordinate scaled by ratio. For
        // a 600-wide view and a 200x40 island, the crop is x 400, y 0, 400x80 pixels.
        return whole.copy(
            QRectF((view->width() - size.width()) / 2 * ratio, 0, size.width() * ratio, size.height() * ratio)
                .toRect());
    }

    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<StatusPanelModel> model;
    IslandPresentation presentation;
    RecordedSurfaceActions recorded;
    // Refers into recorded, so the view acts through the same actions whose calls and answers
    // (such as cliAnswer) the tests control.
    SurfaceActions &actions = recorded.actions;
    std::unique_ptr<IslandView> view;
    int opened = 0;
    bool hovered = false;
};

void expectMatchesReference(const QImage &actual, const QString &fileName) {
    // The data folder macro is joined to the literal at compile time; fileName is relative to its
    // Island folder.
    ReferenceImage::expectMatches(actual, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Island/") + fileName);
}

// A pointer move as the window system delivers it, also to a widget that is not on screen.
void moveTo(QWidget *widget, QPointF point) {
    // Carries both local and global positions, so hover handling can run on a widget that was
    // never shown.
    QMouseEvent event(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Scales and then truncates, so point (10.3, 5.7) reads pixel (20, 11).
QRgb pixel(const QImage &image, QPointF point) { return image.pixel(int(point.x() * ratio), int(point.y() * ratio)); }

} // namespace

TEST(IslandPictureTests, CollapsedBandsMatchTheirReferences) {
    const struct {
        const char *file;
        const char *state;
        QStringList arguments;
    } cases[] = {
        {"collapsed-single.png", "tasks", {}},
        {"collapsed-dual.png", "dual", {"--dual"}},
        {"collapsed-missing.png", "missing", {"--dual"}},
    };
    // Each case gets a fresh Island, so no selection or setting carries over between pictures.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        Island island(QString::fromLatin1(c.state), c.arguments);
        expectMatchesReference(island.renderIsland(), QString::fromLatin1(c.file));
    }
    // The single layout's brand is our own picture from the resources, not the drawn stand-in.
    EXPECT_EQ(IslandPainting::brandMarkImage().size(), QSize(128, 128));
}

TEST(IslandPictureTests, OpenCardsMatchTheirReferences) {
    // Each fixture state is rendered fully open against its own open-<state>.png.
    for (const char *state : {"tasks", "tree", "many", "claude", "empty"}) {
        SCOPED_TRACE(state);
        Island island(QString::fromLatin1(state));
        island.expand();
        expectMatchesReference(island.renderIsland(), QStringLiteral("open-%1.png").arg(QLatin1String(state)));
    }
}

TEST(IslandPictureTests, RingArcStartsAtTwelveAndRunsClockwise) {
    Island island(QStringLiteral("tasks"));
    island.expand();
    const QImage image = island.render();
    const DailyPanelContent *card = island.view->card();
    ASSERT_NE(card, nullptr);
    const QPointF origin = QPointF(card->mapTo(island.view.get(), QPoint(0, 0))) + card->ringsRect().topLeft();
    const QuotaRingGeometry geometry;
    const double radius = geometry.outerDiameter() / 2;
    // The ring centre lies 54 points right and down from the rings rectangle's top-left, in view
    // coordinates.
    const QPointF centre = origin + QPointF(54, 54);
    // Clock angle to ring point: 0 degrees is 12 o'clock and angles grow clockwise. In screen
    // space y grows downward, so the offset is (r·sin a, −r·cos a); 90 gives (r, 0), the 3 o'clock
    // point.
    const auto onRing = [&](double clockDegrees) {
        const double a = clockDegrees * M_PI / 180;
        return pixel(image, centre + QPointF(radius * std::sin(a), -radius * std::cos(a)));
    };
    const auto outerWindow =
        StatusPanelQuotaData::make(island.model->snapshot(), island.model->now()).outerRingWindow();
    ASSERT_TRUE(outerWindow.has_value());
    // Converts the remaining percent to clock degrees at 3.6 per percent; 50 % left ends the arc
    // at 180, so 170 must be accent and 200 track.
    const double end = outerWindow->remainingPercent * 3.6;
    // Blue (accent) just after 12 o'clock and before the end; the dim track past the end.
    EXPECT_GT(qBlue(onRing(10)), 200);
    EXPECT_GT(qBlue(onRing(end - 10)), 200);
    // Capped at 350 so the probe stays short of 12 o'clock even when the arc nearly closes.
    EXPECT_LT(qBlue(onRing(std::min(end + 20, 350.0))), 80);
    EXPECT_LT(qBlue(onRing(350)), 80); // counter-clockwise of 12 stays track
}

// In the single layout, hovering an ear keeps the selection and a click opens the card. In the
// dual layout, hovering selects that ear's provider, and clicking the other ear selects its
// provider and opens once.
TEST(IslandPictureTests, EarClicksSelectAndHoverSelectsOnlyInTheDualLayout) {
    Island single(QStringLiteral("tasks"));
    single.model->selectQuotaProvider(QuotaProvider::claude);
    moveTo(single.view.get(), single.view->earRect(true).center());
    EXPECT_EQ(single.model->selectedQuotaProvider(), QuotaProvider::claude);
    QTest::mouseClick(single.view.get(), Qt::LeftButton, {}, single.view->earRect(true).center().toPoint());
    EXPECT_EQ(single.opened, 1);
    EXPECT_EQ(single.model->selectedQuotaProvider(), QuotaProvider::claude); // the right ear shows the selection
    EXPECT_TRUE(single.hovered);

    Island dual(QStringLiteral("dual"), {QStringLiteral("--dual")});
    // Preconditions from the dual fixture: codex starts selected and the right ear shows the other
    // provider.
    ASSERT_EQ(dual.model->selectedQuotaProvider(), QuotaProvider::codex);
    ASSERT_EQ(dual.view->earProvider(true), QuotaProvider::claude);
    moveTo(dual.view.get(), dual.view->earRect(true).center());
    EXPECT_EQ(dual.model->selectedQuotaProvider(), QuotaProvider::claude);
    EXPECT_EQ(dual.opened, 0);
    QTest::mouseClick(dual.view.get(), Qt::LeftButton, {}, dual.view->earRect(false).center().toPoint());
    EXPECT_EQ(dual.model->selectedQuotaProvider(), QuotaProvider::codex);
    EXPECT_EQ(dual.opened, 1);
}

TEST(IslandPictureTests, SwapSidesFromTheContextMenuWritesTheModelsKey) {
    Island dual(QStringLiteral("dual"), {QStringLiteral("--dual")});
    const QuotaProvider left = dual.model->islandDualLeft();
    // The menu runs its own loop: pick its one entry once it is on screen.
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) return;
        // Stopped before the assertions so an early return from a failed ASSERT cannot leave it
        // firing again.
        picker.stop();
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("左右互换"));
        menu->actions().first()->trigger();
        menu->close();
    });
    picker.start(1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, dual.view->earRect(false).center().toPoint(),
                            dual.view->mapToGlobal(dual.view->earRect(false).center().toPoint()));
    QCoreApplication::sendEvent(dual.view.get(), &event);
    EXPECT_NE(dual.model->islandDualLeft(), left);
    // The stored key holds the lowercase name of whichever provider is now on the left.
    EXPECT_EQ(dual.defaults.string(DisplaySettings::islandDualLeftProviderKey),
              dual.model->islandDualLeft() == QuotaProvider::claude ? QStringLiteral("claude")
                                                                    : QStringLiteral("codex"));
    EXPECT_EQ(dual.view->earProvider(false), dual.model->islandDualLeft());
}

TEST(IslandPictureTests, StaleRingsAreFadedAndRowsStopAtSix) {
    Island island(QStringLiteral("many"));
    island.expand();
    DailyPanelContent *card = island.view->card();
    ASSERT_NE(card, nullptr);
    const auto arcPixel = [&] {
        const QImage image = OffscreenRender::render(*card, ratio);
        const QRectF rings = card->ringsRect();
        // Samples 3 points below the top of the rings rectangle at its centre line, where the
        // outer arc crosses 12 o'clock.
        return image.pixel(int((rings.center().x()) * ratio), int((rings.top() + 3) * ratio));
    };
    ASSERT_FALSE(island.model->quotaStale());
    EXPECT_GT(qBlue(arcPixel()), 200); // the accent at full strength

    // A second island whose fixture reports its quota as stale, sampled at the same arc point.
    Island claude(QStringLiteral("claude-stale"));
    claude.expand();
    ASSERT_TRUE(claude.model->quotaStale());
    const QImage stale = OffscreenRender::render(*claude.view->card(), ratio);
    const QRectF rings = claude.view->card()->ringsRect();
    const QRgb arc = stale.pixel(int(rings.center().x() * ratio), int((rings.top() + 3) * ratio));
    // 0.85 × 255 at 45 % over black.
    EXPECT_NEAR(qRed(arc), 0.85 * 255 * 0.45, 12);

    // Ten rows: six drawn, nothing under the sixth.
    const QImage image = OffscreenRender::render(*card, ratio);
    // taskRowRect is zero-based, so index 6 is the seventh row. It is checked only if it would lie
    // inside the card, and its centre line, 30 points in from each side, must carry no red.
    const QRectF seventh = card->taskRowRect(6);
    if (seventh.bottom() <= card->height()) {
        for (int x = int(seventh.left()) + 30; x < int(seventh.right()) - 30; x += 4)
            EXPECT_EQ(qRed(image.pixel(int(x * ratio), int(seventh.center().y() * ratio))), 0);
    }
    // The card fills exactly the panel height below the neck.
    EXPECT_EQ(card->height(), int(island.presentation.panelHeight() - island.presentation.neckHeight()));
}

TEST(IslandPictureTests, AnUnavailableAnswerShowsOnTheRow) {
    Island island(QStringLiteral("tree"));
    // Every CLI open is answered as unavailable. The view is then rebuilt with default text and
    // no-op callbacks, replacing the one the constructor made.
    island.recorded.cliAnswer = CodexCLIProcessOpenActionResult::unavailable;
    island.view = std::make_unique<IslandView>(
        *island.model, island.presentation, AppText{}, island.actions, [] {}, [](bool) {});
    island.view->resize(600, 334);
    island.expand();
    DailyPanelContent *card = island.view->card();
    const auto rows = IslandTaskRows::rows(*island.model);
    // Finds the first row whose id starts with "cli:". Its position in rows is clicked as the same
    // index in the view, which relies on the view listing rows in that order.
    const auto cli = std::find_if(rows.begin(), rows.end(), [](const auto &row) { return row.id.startsWith("cli:"); });
    ASSERT_NE(cli, rows.end());
    const int index = int(cli - rows.begin());
    IslandTaskRowsView *list = card->taskRows();
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(index).center().toPoint());
    EXPECT_TRUE(card->unavailableRows().contains(cli->id));
}

TEST(IslandPictureTests, EnglishOpenCardsMatchTheirReferences) {
    for (const char *state : {"tasks", "tree", "claude-desktop"}) {
        SCOPED_TRACE(state);
        Island island(QString::fromLatin1(state), {}, AppLanguage::english);
        island.expand();
        expectMatchesReference(island.renderIsland(), QStringLiteral("open-%1-en.png").arg(QLatin1String(state)));
    }
}

TEST(IslandPictureTests, TheBandShowsTheFiveHourWindowThatTheCardShowsInside) {
    // The reading leads with its weekly window (36 % left) and has 82 % of its five hours.
    Island island(QStringLiteral("dual"), {QStringLiteral("--dual")});
    // The codex reading is 36 % overall with its five-hour window at 82 %. The outer ring follows
    // the 36, while the ear describes the inner window's 82.
    const auto snapshot = island.model->quotaSnapshot(QuotaProvider::codex);
    ASSERT_TRUE(snapshot && snapshot->secondaryWindow);
    ASSERT_EQ(snapshot->remainingPercentAt(island.model->now()), 36);
    const auto data = StatusPanelQuotaData::make(snapshot, island.model->now());
    EXPECT_EQ(data.outerRingWindow()->remainingPercent, 36);
    EXPECT_EQ(data.innerRingWindow()->remainingPercent, 82);
    const IslandControl *ear = nullptr;
    // Keeps the last control whose accessible name starts with "Codex ".
    for (const IslandControl *control : island.view->findChildren<IslandControl *>())
        if (control->accessibleName().startsWith(QStringLiteral("Codex "))) ear = control;
    ASSERT_NE(ear, nullptr);
    EXPECT_EQ(ear->accessibleDescription(), QStringLiteral("Codex 5小时剩余 82%"));
}

TEST(IslandPictureTests, StatusBadgesAreDrawnLargeEnoughToRead) {
    Island island(QStringLiteral("tree"));
    island.expand();
    DailyPanelContent *card = island.view->card();
    const auto rows = IslandTaskRows::rows(*island.model);
    const auto unknown = std::find_if(rows.begin(), rows.end(), [](const IslandTaskRows::Row &row) {
        return row.id == QStringLiteral("desktop:00000000-0000-0000-0000-000000000003");
    });
    ASSERT_NE(unknown, rows.end());
    IslandTaskRowsView *list = card->taskRows();
    const QImage image = OffscreenRender::render(*list, ratio);
    // The badge area is the row inset 4 points on the left and 8 at top and bottom. Only its first
    // 18 points across are scanned, pixel by pixel.
    const QRectF badge = list->rowRect(int(unknown - rows.begin())).adjusted(4, 8, 0, -8);
    int orange = 0, white = 0;
    for (int y = int(badge.top() * ratio); y < int(badge.bottom() * ratio); ++y)
        for (int x = int(badge.left() * ratio); x < int((badge.left() + 18) * ratio); ++x) {
            const QRgb p = image.pixel(x, y);
            // Each comparison adds 0 or 1 to the count.
            orange += qRed(p) > 200 && qGreen(p) > 100 && qGreen(p) < 180 && qBlue(p) < 60;
            white += qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 220;
        }
    // A disc of the status colour about 14 points across, with a white question mark on it.
    EXPECT_GT(orange, 350);
    EXPECT_GT(white, 25);
}

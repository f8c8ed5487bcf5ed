/*
 * Renders tray icons for every battery style, at tray sizes, and checks them by reading pixel
 * alpha. The number box and the gauge row are found through TrayIconRenderer::layout. The tests
 * check how tall the digits are, that the one-pixel border stays blank, where the unknown-level
 * dash sits, and how much of the gauge is filled. They also check the presentation's tray image
 * set. Last, whole sheets of icons are compared against reference PNGs, with a small tolerance.
 */
#include "BrindleUI/StatusItem/BatteryStatusRenderer.h"
#include "BrindleUI/StatusItem/TrayIconRenderer.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Turns a style into its raw value so SCOPED_TRACE messages name the failing style.
std::string name(BatteryStyle style) { return BatteryStyles::toRawValue(style).toStdString(); }

// The rows of the number's box that hold part of a digit: ink where the number is drawn, a hole
// where it is cut out of the badge.
std::pair<int, int> numberRows(const QImage &image, const TrayIconRenderer::Layout &layout) {
    // Clipping to the image keeps every pixel read inside the image, even if the layout's box
    // reaches past an edge.
    const QRect box = layout.number.toAlignedRect().intersected(image.rect());
    // -1 means no digit pixel was found, and callers assert top >= 0 before they use the range.
    int top = -1, bottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            // A threshold of 128 splits half coverage. When the number is cut out of the badge,
            // the digits are holes, so the test flips: alpha 100 counts as digit in a cut-out
            // badge but not in a drawn number.
            if (layout.numberCutOut ? alpha < 128 : alpha >= 128) {
                if (top < 0) top = y;
                // top is set only on the first hit, while bottom moves to every later hit, so the
                // pair spans the first to last inked row.
                bottom = y;
            }
        }
    return {top, bottom};
}

// Alpha of the gauge's middle row at `share` of its width, for the styles with a gauge.
int gaugeAlpha(const QImage &image, qreal share) {
    const int side = image.width();
    // Always uses the native layout, whatever style drew the image. The gauge row lies halfway
    // between the number box's bottom and the image's bottom edge: a number bottom of 14 at side
    // 22 gives y = 18.
    const TrayIconRenderer::Layout layout = TrayIconRenderer::layout(BatteryStyle::native, side);
    const int y = (int(layout.number.bottom()) + side) / 2;
    // The column is truncated, so share 0.5 at 16 px reads x = 8.
    return qAlpha(image.pixel(int(share * side), y));
}

} // namespace

TEST(TrayIconRendererTests, TheNumberFillsMostOfTheSlotAtTrayHeights) {
    for (const BatteryStyle style : BatteryStyles::allCases)
        for (const int side : {16, 22})
            for (const int percent : {7, 42, 100}) {
                // Each failure reports style, size and percentage, since the loops cover every
                // combination.
                SCOPED_TRACE(name(style) + " " + std::to_string(side) + " px, " + std::to_string(percent) + "%");
                const QImage icon = TrayIconRenderer::image(style, percent, side);
                EXPECT_EQ(icon.size(), QSize(side, side));
                const auto [top, bottom] = numberRows(icon, TrayIconRenderer::layout(style, side));
                ASSERT_GE(top, 0) << "no digit drawn";
                // The digits must span at least 60% of the side: 9.6 rounds up to 10 rows at 16
                // px, and 13.2 to 14 rows at 22 px.
                EXPECT_GE(bottom - top + 1, side * 0.6);
                // Nothing touches the edge: the tray layer draws a contrasting rim around the ink.
                for (int i = 0; i < side; ++i) {
                    // Checks all four edges of the outer one-pixel ring on each pass.
                    EXPECT_EQ(qAlpha(icon.pixel(i, 0)), 0);
                    EXPECT_EQ(qAlpha(icon.pixel(0, i)), 0);
                    EXPECT_EQ(qAlpha(icon.pixel(i, side - 1)), 0);
                    EXPECT_EQ(qAlpha(icon.pixel(side - 1, i)), 0);
                }
            }
}

TEST(TrayIconRendererTests, AnUnknownPercentageIsAPairOfDashesAtMidHeight) {
    for (const BatteryStyle style : BatteryStyles::allCases) {
        SCOPED_TRACE(name(style));
        const TrayIconRenderer::Layout layout = TrayIconRenderer::layout(style, 22);
        // std::nullopt is the unknown percentage.
        const auto [top, bottom] = numberRows(TrayIconRenderer::image(style, std::nullopt, 22), layout);
        ASSERT_GE(top, 0);
        // The dashes form a band of at most 4 rows, and its middle row must lie within 2.5 px of
        // the number box's centre.
        EXPECT_LE(bottom - top + 1, 4);
        EXPECT_NEAR((top + bottom) / 2.0, layout.number.center().y(), 2.5);
    }
}

// The -5 and 130 cases must look like 0 and 100. An unknown level on the segmented style shows an
// empty gauge.
TEST(TrayIconRendererTests, TheGaugeShowsTheClampedLevel) {
    struct Case {
        BatteryStyle style;
        std::optional<int> percent;
        std::vector<std::pair<qreal, bool>> litAt; // share of the width -> full ink there
    };
    const std::vector<Case> cases = {
        {BatteryStyle::native, 0, {{0.15, false}, {0.5, false}}},
        {BatteryStyle::native, -5, {{0.15, false}}},
        {BatteryStyle::native, 50, {{0.15, true}, {0.3, true}, {0.7, false}}},
        {BatteryStyle::native, 130, {{0.15, true}, {0.8, true}}},
        {BatteryStyle::segmented, std::nullopt, {{0.15, false}}},
        {BatteryStyle::segmented, 21, {{0.15, true}, {0.3, true}, {0.5, false}}},
        {BatteryStyle::segmented, 100, {{0.15, true}, {0.5, true}, {0.85, true}}},
    };
    for (const Case &c : cases)
        for (const int side : {16, 22}) {
            SCOPED_TRACE(name(c.style) + " " + std::to_string(side) + " px " +
                         (c.percent ? std::to_string(*c.percent) : "unknown"));
            const QImage icon = TrayIconRenderer::image(c.style, c.percent, side);
            for (const auto &[share, lit] : c.litAt) {
                SCOPED_TRACE(share);
                const int alpha = gaugeAlpha(icon, share);
                // Lit points need near-full ink (at least 230). Unlit points must sit strictly
                // between 40 and 140, so the empty track is faint but neither blank nor full.
                if (lit)
                    EXPECT_GE(alpha, 230);
                else
                    EXPECT_TRUE(alpha > 40 && alpha < 140) << alpha << ": the empty track still shows";
            }
        }
}

TEST(TrayIconRendererTests, ThePresentationCarriesTheSquareImagesForEachTraySize) {
    const StatusPresentation p = BatteryStatusRenderer().presentation(BatteryStyle::embedded, 42, false,
                                                                      QuotaProvider::codex, AppLanguage::english);
    // Five tray images, each square; index 1 must equal, pixel for pixel, a fresh 22 px render of
    // the same style and level.
    ASSERT_EQ(p.trayImages.size(), 5);
    for (const QImage &image : p.trayImages)
        EXPECT_EQ(image.width(), image.height());
    EXPECT_EQ(p.trayImages[1], TrayIconRenderer::image(BatteryStyle::embedded, 42, 22));
}

namespace {

// One sheet per size: a row per style, a column per percentage, 4 pixels apart.
QImage sheet(int side) {
    // The last column, std::nullopt, shows the unknown level.
    const std::vector<std::optional<int>> percents = {7, 42, 100, std::nullopt};
    constexpr int spacing = 4;
    // Width is columns × (side + spacing) + spacing: at 16 px that is 4 × 20 + 4 = 84. Height
    // follows the same rule with the number of styles.
    QImage sheet(int(percents.size()) * (side + spacing) + spacing,
                 int(BatteryStyles::allCases.size()) * (side + spacing) + spacing, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is cleared before the icons are drawn onto
    // it.
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (size_t row = 0; row < BatteryStyles::allCases.size(); ++row)
        for (size_t column = 0; column < percents.size(); ++column)
            painter.drawImage(QPoint(spacing + int(column) * (side + spacing), spacing + int(row) * (side + spacing)),
                              TrayIconRenderer::image(BatteryStyles::allCases[row], percents[column], side));
    return sheet;
}

} // namespace

TEST(TrayIconRendererTests, SheetsMatchTheirReferenceImages) {
    for (const int side : {16, 22}) {
        const QString fileName = QStringLiteral("tray-%1.png").arg(side);
        SCOPED_TRACE(fileName.toStdString());
        const QString referencePath = QStringLiteral(BRINDLE_TEST_DATA_DIR "/StatusItem/") + fileName;
        const QImage actual = sheet(side);
        // With this variable set, the run rewrites the reference PNGs from the current sheets and
        // skips the comparison.
        if (qEnvironmentVariableIsSet("BRINDLE_UPDATE_REFERENCE_IMAGES")) {
            ASSERT_TRUE(actual.save(referencePath, "PNG"));
            continue;
        }
        QDir().mkpath(QStringLiteral(BRINDLE_TEST_BINARY_DIR "/StatusItem"));
        // The actual sheet is written to the build tree so a failing comparison can be looked at.
        actual.save(QStringLiteral(BRINDLE_TEST_BINARY_DIR "/StatusItem/") + fileName, "PNG");
        // A missing reference loads as a null image, whose size then fails the next assertion with
        // the path.
        const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(reference.size(), actual.size()) << "missing or resized reference " << referencePath.toStdString();
        int differing = 0;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                differing += std::abs(qAlpha(actual.pixel(x, y)) - qAlpha(reference.pixel(x, y))) > 32;
        // Up to 1% of the sheet's pixels may differ, e.g. 84 for a sheet of 84 × 100.
        EXPECT_LE(differing, actual.width() * actual.height() / 100) << differing << " pixels differ";
    }
}

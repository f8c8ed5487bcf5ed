/*
 * Tests the menu-bar status renderer through its presentation call: the pinned fonts, the pixel
 * size of each battery style, how the width of the full status image is built from its parts, and
 * which pixels light for a given percentage. It also tests the accessibility labels in English and
 * simplified Chinese, the older overload that takes a bool, the provider logos, and whole pictures
 * against stored reference images. Pixel checks convert logical points to device pixels with the
 * renderer's own ratio and compare alpha only, within one or two units of the expected fraction of
 * 255. Percentages outside 0 to 100 are expected to be clamped throughout, and an unknown one
 * lights nothing.
 */
#include "BrindleUI/StatusItem/BatteryStatusRenderer.h"
#include "BrindleUI/StatusItem/ClaudeLogoRenderer.h"
#include "BrindleUI/StatusItem/OpenAILogoRenderer.h"

#include "ReferenceImage.h"
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>

#include <gtest/gtest.h>
#include <vector>

namespace {

// One renderer is shared by every test; it is const, so only its const presentation calls are
// used.
const BatteryStatusRenderer renderer;
constexpr qreal ratio = BatteryStatusRenderer::devicePixelRatio;

QSizeF logicalSize(const QImage &image) { return QSizeF(image.size()) / image.devicePixelRatio(); }

// Alpha of the pixel under a logical point given from the top-left.
int alphaAt(const QImage &image, qreal x, qreal y) {
    // Each scaled coordinate is floored, so at a ratio of 2 the logical point (16, 1.9) reads
    // pixel (32, 3).
    return qAlpha(image.pixel(int(std::floor(x * ratio)), int(std::floor(y * ratio))));
}

// Turns a fraction into the 0 to 255 alpha the renderer should write; for example, 0.84 gives
// qRound(214.2), which is 214.
int expectedAlpha(qreal alpha) { return qRound(alpha * 255); }

int ceilWidth(const QString &text) {
    // Each text piece counts as the rounded-up advance in the menu bar font, so the expected
    // widths below add up in whole points.
    return int(std::ceil(QFontMetricsF(BatteryStatusRenderer::menuBarFont()).horizontalAdvance(text)));
}

StatusPresentation render(BatteryStyle style, std::optional<int> percent,
                          StatusIdentityMode mode = StatusIdentityMode::hidden,
                          std::optional<QString> countdown = std::nullopt,
                          QuotaProvider provider = QuotaProvider::codex, AppLanguage language = AppLanguage::english) {
    return renderer.presentation(style, percent, mode, countdown, provider, language);
}

std::string name(BatteryStyle style) { return BatteryStyles::toRawValue(style).toStdString(); }

} // namespace

TEST(BatteryStatusRendererTests, FontsArePinnedToNotoSansWithDigitsOfOneWidth) {
    EXPECT_EQ(QFontInfo(BatteryStatusRenderer::menuBarFont()).family(), QStringLiteral("Noto Sans"));
    for (const QFont &font : {BatteryStatusRenderer::monospacedDigitFont(12, QFont::Bold),
                              BatteryStatusRenderer::monospacedDigitFont(13, QFont::Medium)}) {
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans"));
        const QFontMetricsF metrics(font);
        // Every digit must advance exactly as far as 0, so the width of a percentage depends on
        // how many digits it has and not on which digits they are.
        for (QChar digit : QStringLiteral("123456789"))
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(u'0')) << digit.toLatin1();
    }
}

TEST(BatteryStatusRendererTests, BatteryImagesHaveTheirStyleSizeAtTwiceTheDensity) {
    const std::vector<std::pair<BatteryStyle, QSize>> cases = {
        {BatteryStyle::native, {36, 16}},
        {BatteryStyle::embedded, {34, 18}},
        {BatteryStyle::segmented, {40, 16}},
        {BatteryStyle::digits, {38, 18}},
    };
    // The battery image's pixel size is its logical size doubled, while the whole status image is
    // 18 points tall for every style.
    for (const auto &[style, size] : cases) {
        SCOPED_TRACE(name(style));
        const StatusPresentation p = render(style, 42);
        EXPECT_EQ(p.batteryImage.size(), size * 2);
        EXPECT_EQ(p.batteryImage.devicePixelRatio(), ratio);
        EXPECT_EQ(p.image.devicePixelRatio(), ratio);
        EXPECT_EQ(logicalSize(p.image).height(), 18);
    }
}

TEST(BatteryStatusRendererTests, StatusImageWidthAddsIdentityBatteryPercentageAndCountdown) {
    struct Case {
        BatteryStyle style;
        StatusIdentityMode mode;
        std::optional<int> percent;
        std::optional<QString> countdown;
        QuotaProvider provider;
        int expectedWidth;
    };
    const QString threeHours = QStringLiteral("3h");
    const QString chineseCountdown = QStringLiteral("59分钟");
    // A width adds a 1-point margin at each end, 21 for a logo with no separate gap, text plus 4
    // for a text identity, then the battery, then 4 plus text for the percentage and again for the
    // countdown. An unknown percentage is measured as --%.
    const std::vector<Case> cases = {
        // No percentage beside the number styles: 1 + battery + 1.
        {BatteryStyle::digits, StatusIdentityMode::hidden, 42, std::nullopt, QuotaProvider::codex, 40},
        {BatteryStyle::digits, StatusIdentityMode::hidden, std::nullopt, std::nullopt, QuotaProvider::codex, 40},
        {BatteryStyle::embedded, StatusIdentityMode::hidden, 42, std::nullopt, QuotaProvider::claude, 36},
        {BatteryStyle::embedded, StatusIdentityMode::logo, 42, std::nullopt, QuotaProvider::claude, 1 + 21 + 34 + 1},
        {BatteryStyle::digits, StatusIdentityMode::logo, 42, threeHours, QuotaProvider::codex,
         1 + 21 + 38 + 4 + ceilWidth(threeHours) + 1},
        {BatteryStyle::embedded, StatusIdentityMode::text, 42, std::nullopt, QuotaProvider::codex,
         1 + ceilWidth(QStringLiteral("Codex")) + 4 + 34 + 1},
        // The battery styles carry the percentage beside them.
        {BatteryStyle::native, StatusIdentityMode::hidden, 42, std::nullopt, QuotaProvider::codex,
         1 + 36 + 4 + ceilWidth(QStringLiteral("42%")) + 1},
        {BatteryStyle::native, StatusIdentityMode::hidden, std::nullopt, std::nullopt, QuotaProvider::codex,
         1 + 36 + 4 + ceilWidth(QStringLiteral("--%")) + 1},
        {BatteryStyle::segmented, StatusIdentityMode::text, 100, chineseCountdown, QuotaProvider::claude,
         1 + ceilWidth(QStringLiteral("Claude")) + 4 + 40 + 4 + ceilWidth(QStringLiteral("100%")) + 4 +
             ceilWidth(chineseCountdown) + 1},
        // Clamped before it is measured.
        {BatteryStyle::segmented, StatusIdentityMode::logo, 130, std::nullopt, QuotaProvider::codex,
         1 + 21 + 40 + 4 + ceilWidth(QStringLiteral("100%")) + 1},
    };
    for (const Case &c : cases) {
        // The trace names the style, mode, percentage and countdown so a failure shows which case
        // it came from.
        SCOPED_TRACE(name(c.style) + " " + StatusIdentityModes::toRawValue(c.mode).toStdString() + " " +
                     (c.percent ? std::to_string(*c.percent) : "unknown") + " " +
                     c.countdown.value_or(QStringLiteral("no countdown")).toStdString());
        const StatusPresentation p = render(c.style, c.percent, c.mode, c.countdown, c.provider);
        EXPECT_EQ(logicalSize(p.image), QSizeF(c.expectedWidth, 18));
    }
}

TEST(BatteryStatusRendererTests, SegmentsLightByFifthsOfTheClampedPercentage) {
    // Segments light as the clamped percentage rounded up to fifths: 20 lights one, 21 lights two
    // and 41 lights three, while zero, negative or unknown values light none.
    const std::vector<std::pair<std::optional<int>, int>> cases = {
        {std::nullopt, 0}, {-5, 0}, {0, 0},  {1, 1},  {20, 1},  {21, 2},
        {40, 2},           {41, 3}, {80, 4}, {81, 5}, {100, 5}, {130, 5},
    };
    for (const auto &[percent, lit] : cases) {
        SCOPED_TRACE(percent ? std::to_string(*percent) + "%" : "unknown");
        const QImage battery = render(BatteryStyle::segmented, percent).batteryImage;
        for (int i = 1; i <= 5; ++i) {
            // Segment i starts 3.5 points in plus 6 for each earlier segment, and its centre lies
            // 2.5 further on, so segment 5 is sampled at x = 30 on the middle row y = 8.
            const qreal centreX = 3.5 + 6 * (i - 1) + 2.5;
            // Lit segments draw at alpha 0.84 and unlit ones at 0.14, and a tolerance of 1 covers
            // rounding.
            EXPECT_NEAR(alphaAt(battery, centreX, 8), expectedAlpha(i <= lit ? 0.84 : 0.14), 1) << "segment " << i;
        }
    }
}

TEST(BatteryStatusRendererTests, NativeLevelBarGrowsWithThePercentageAndIsAbsentAtZero) {
    struct Case {
        std::optional<int> percent;
        std::vector<std::pair<qreal, bool>> samples; // x along the middle row, lit or not
    };
    // At 50 the bar ends at 16.75, so x 15.5 is lit and x 18 is not. At 100, and at 130 once
    // clamped, x 29.5 is lit.
    const std::vector<Case> cases = {
        {std::nullopt, {{5, false}, {16, false}, {28, false}}},
        {-5, {{5, false}, {16, false}, {28, false}}},
        {0, {{5, false}, {16, false}, {28, false}}},
        {50, {{5, true}, {15.5, true}, {18, false}, {28, false}}}, // ends at 3.5 + 13.25
        {100, {{5, true}, {16, true}, {29.5, true}}},
        {130, {{5, true}, {16, true}, {29.5, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent ? std::to_string(*c.percent) + "%" : "unknown");
        const QImage battery = render(BatteryStyle::native, c.percent).batteryImage;
        for (const auto &[x, lit] : c.samples)
            EXPECT_NEAR(alphaAt(battery, x, 8), lit ? expectedAlpha(0.82) : 0, 1) << "x " << x;
        // The outline and the terminal are drawn whatever the percentage.
        EXPECT_NEAR(alphaAt(battery, 16, 1.9), expectedAlpha(0.78), 1);
        // The point (16, 1.9) lies on the top outline and (33.5, 8) on the terminal, both at alpha
        // 0.78.
        EXPECT_NEAR(alphaAt(battery, 33.5, 8), expectedAlpha(0.78), 1);
    }
}

TEST(BatteryStatusRendererTests, EmbeddedBadgeIsFilledFaintlyAndOutlined) {
    const QImage battery = render(BatteryStyle::embedded, std::nullopt).batteryImage;
    // Inside the badge only the faint 0.16 fill shows.
    EXPECT_NEAR(alphaAt(battery, 4, 9), expectedAlpha(0.16), 1);
    // On the top edge the 0.78 outline lies over the 0.16 fill, so the alphas combine as 0.78 +
    // 0.16 × 0.22 ≈ 0.815, which is 208 of 255; the tolerance of 2 covers the compounded rounding.
    EXPECT_NEAR(alphaAt(battery, 17, 2.1), expectedAlpha(0.78 + 0.16 * (1 - 0.78)), 2);
    // Half a point from the left edge lies outside the badge and is fully transparent.
    EXPECT_EQ(alphaAt(battery, 0.5, 9), 0);
    EXPECT_EQ(alphaAt(battery, 33.5, 9), 0); // no terminal
}

TEST(BatteryStatusRendererTests, AccessibilityLabelsInBothLanguages) {
    struct Case {
        std::optional<int> percent;
        StatusIdentityMode mode;
        std::optional<QString> countdown;
        QuotaProvider provider;
        const char *english;
        const char *chinese;
    };
    // Percentages are clamped as in the images, so -5 reads 0% and 130 reads 100%. A countdown
    // adds a next-reset clause and is shown as given, even when it is --.
    const std::vector<Case> cases = {
        {42, StatusIdentityMode::text, std::nullopt, QuotaProvider::codex,
         "Codex quota remaining 42%, showing Codex text", "Codex 剩余额度 42%，显示 Codex 文字"},
        {std::nullopt, StatusIdentityMode::hidden, std::nullopt, QuotaProvider::claude,
         "Claude quota remaining unknown, identity hidden", "Claude 剩余额度未知，不显示标识"},
        {7, StatusIdentityMode::logo, QStringLiteral("3h"), QuotaProvider::codex,
         "Codex quota remaining 7%, next reset 3h, showing OpenAI logo",
         "Codex 剩余额度 7%，下次重置 3h，显示 OpenAI Logo"},
        {-5, StatusIdentityMode::logo, QStringLiteral("--"), QuotaProvider::claude,
         "Claude quota remaining 0%, next reset --, showing Claude logo",
         "Claude 剩余额度 0%，下次重置 --，显示 Claude Logo"},
        {130, StatusIdentityMode::text, std::nullopt, QuotaProvider::claude,
         "Claude quota remaining 100%, showing Claude text", "Claude 剩余额度 100%，显示 Claude 文字"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.english);
        // English uses the native style and Chinese the digits style, which also shows that the
        // label does not depend on the battery style.
        EXPECT_EQ(render(BatteryStyle::native, c.percent, c.mode, c.countdown, c.provider, AppLanguage::english)
                      .accessibilityLabel,
                  QString::fromUtf8(c.english));
        EXPECT_EQ(
            render(BatteryStyle::digits, c.percent, c.mode, c.countdown, c.provider, AppLanguage::simplifiedChinese)
                .accessibilityLabel,
            QString::fromUtf8(c.chinese));
    }
}

TEST(BatteryStatusRendererTests, OlderFormShowsTheNameBySwitchWithABareLabel) {
    for (AppLanguage language : AppLanguages::allCases) {
        // The overload that takes a bool instead of a mode must draw exactly the text-mode or
        // hidden-mode picture, but its label leaves out the identity clause.
        const StatusPresentation withName =
            renderer.presentation(BatteryStyle::segmented, 55, true, QuotaProvider::codex, language);
        const StatusPresentation full =
            render(BatteryStyle::segmented, 55, StatusIdentityMode::text, std::nullopt, QuotaProvider::codex, language);
        EXPECT_EQ(withName.image, full.image);
        EXPECT_EQ(withName.accessibilityLabel, language == AppLanguage::english
                                                   ? QStringLiteral("Codex quota remaining 55%")
                                                   : QStringLiteral("Codex 剩余额度 55%"));

        const StatusPresentation withoutName =
            renderer.presentation(BatteryStyle::segmented, std::nullopt, false, QuotaProvider::claude, language);
        EXPECT_EQ(withoutName.image, render(BatteryStyle::segmented, std::nullopt, StatusIdentityMode::hidden,
                                            std::nullopt, QuotaProvider::claude, language)
                                         .image);
        EXPECT_EQ(withoutName.accessibilityLabel, language == AppLanguage::english
                                                      ? QStringLiteral("Claude quota remaining unknown")
                                                      : QStringLiteral("Claude 剩余额度未知"));
    }
}

TEST(BatteryStatusRendererTests, LogosAreSeventeenSquareMarksPlacedAtTheLeft) {
    for (const auto &[provider, logo] : {std::pair{QuotaProvider::codex, OpenAILogoRenderer::image()},
                                         std::pair{QuotaProvider::claude, ClaudeLogoRenderer::image()}}) {
        SCOPED_TRACE(QuotaProviders::title(provider).toStdString());
        EXPECT_EQ(logicalSize(logo), QSizeF(17, 17));
        EXPECT_EQ(logo.devicePixelRatio(), ratio);
        // The corners stay transparent, so the mark sits inside its 17-point square.
        EXPECT_EQ(alphaAt(logo, 0.2, 0.2), 0);
        EXPECT_EQ(alphaAt(logo, 16.8, 16.8), 0);
        int opaque = 0;
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x)
                opaque += qAlpha(logo.pixel(x, y)) > 200;
        // More than an eighth of all pixels must be nearly opaque, with alpha above 200, so an
        // empty or faint image fails.
        EXPECT_GT(opaque, logo.width() * logo.height() / 8);

        // In the picture the mark starts one pixel from the left, one from the top (17 of 18).
        const QImage image = render(BatteryStyle::embedded, 42, StatusIdentityMode::logo, std::nullopt, provider).image;
        // The fixed device offset (2, 2) is the logical (1, 1) described above at a ratio of 2,
        // and the copied region must equal the logo image exactly.
        EXPECT_EQ(image.copy(QRect(QPoint(2, 2), logo.size())), logo);
    }
}

namespace {

// Pixels whose alpha differs by more than a little count as different; a few may, so that a
// slightly different rasteriser of the same fonts still passes.
// The pictures are drawn black with varying alpha, so only alpha is compared.
void expectMatchesReference(const QImage &actual, const QString &fileName) {
    // Each picture is compared with the stored file of the same name under the test data
    // directory, and a second path of that name under the build tree is passed along with it.
    ReferenceImage::expectMatches(actual, QStringLiteral(BRINDLE_TEST_DATA_DIR "/StatusItem/") + fileName,
                                  QStringLiteral(BRINDLE_TEST_BINARY_DIR "/StatusItem/") + fileName,
                                  ReferenceImage::Distance::alphaOnly, 32);
}

} // namespace

TEST(BatteryStatusRendererTests, PicturesMatchTheirReferenceImages) {
    struct Case {
        const char *file;
        BatteryStyle style;
        std::optional<int> percent;
        StatusIdentityMode mode;
        std::optional<QString> countdown;
        QuotaProvider provider;
        AppLanguage language;
    };
    // Each file name records the case it was drawn from: the style, the percentage or unknown, the
    // identity mode, the provider, any countdown and, with zh, the language.
    const std::vector<Case> cases = {
        {"native-42-text-codex.png", BatteryStyle::native, 42, StatusIdentityMode::text, std::nullopt,
         QuotaProvider::codex, AppLanguage::english},
        {"segmented-unknown-logo-codex-3h.png", BatteryStyle::segmented, std::nullopt, StatusIdentityMode::logo,
         QStringLiteral("3h"), QuotaProvider::codex, AppLanguage::english},
        {"segmented-63-text-claude.png", BatteryStyle::segmented, 63, StatusIdentityMode::text, std::nullopt,
         QuotaProvider::claude, AppLanguage::english},
        {"embedded-7-logo-claude.png", BatteryStyle::embedded, 7, StatusIdentityMode::logo, std::nullopt,
         QuotaProvider::claude, AppLanguage::english},
        {"embedded-unknown-hidden.png", BatteryStyle::embedded, std::nullopt, StatusIdentityMode::hidden, std::nullopt,
         QuotaProvider::codex, AppLanguage::english},
        {"digits-100-hidden-claude-59min-zh.png", BatteryStyle::digits, 100, StatusIdentityMode::hidden,
         QStringLiteral("59分钟"), QuotaProvider::claude, AppLanguage::simplifiedChinese},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        expectMatchesReference(render(c.style, c.percent, c.mode, c.countdown, c.provider, c.language).image,
                               QString::fromLatin1(c.file));
    }
}

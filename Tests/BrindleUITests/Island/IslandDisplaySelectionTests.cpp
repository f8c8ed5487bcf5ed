/*
 * Checks how the island picks and names its screen and how its geometry is sized.
 * IslandDisplaySelection::options builds the settings list from screen descriptors plus a
 * remembered id and name. resolvedDisplayID chooses the screen to use, and IslandDisplayIdentity
 * turns monitor identity strings into ids that stay the same across runs. The geometry tests pin
 * down neck, cutout, panel and open heights as pure numbers derived from the screen's width and
 * cutout figures.
 */
#include "BrindleUI/Island/IslandDisplaySelection.h"
#include "BrindleUI/Island/IslandGeometry.h"

#include <gtest/gtest.h>

namespace {

// These ids are in upper case, so the tests can show that lower-cased copies still match.
const QString builtInID = QStringLiteral("0B7E7A4C-1111-4A4A-8C8C-000000000001");
const QString externalID = QStringLiteral("0B7E7A4C-2222-4A4A-8C8C-000000000002");
const QString thirdID = QStringLiteral("0B7E7A4C-3333-4A4A-8C8C-000000000003");

// Arguments are passed in brace order as id, name, built-in, primary and notch, with all three
// flags off unless given.
IslandDisplayDescriptor display(const QString &id, const QString &name, bool builtIn = false, bool primary = false,
                                bool notch = false) {
    return {id, name, builtIn, primary, notch};
}

QStringList titles(const QList<IslandDisplayOption> &options) {
    QStringList result;
    for (const IslandDisplayOption &option : options)
        result << option.title;
    return result;
}

// The automatic entry always comes first, even with no screens. A built-in screen takes the
// built-in name instead of its own, and the main screen gets a suffix. Screens that share a name
// are numbered in list order, and a blank or whitespace name falls back to a generic label.
TEST(IslandDisplaySelectionTests, OptionsNameEachScreenNumberSharedNamesAndMarkTheMainOne) {
    struct Case {
        const char *name;
        QList<IslandDisplayDescriptor> displays;
        QStringList expected;
    };
    const Case cases[] = {
        {"built-in main screen and one monitor",
         {display(builtInID, QStringLiteral("Color LCD"), true, true, true),
          display(externalID, QStringLiteral("Monitor A"))},
         {QStringLiteral("自动（优先主显示器）"), QStringLiteral("内置显示器（主显示器）"),
          QStringLiteral("Monitor A")}},
        {"two monitors of one name, the second the main one",
         {display(externalID, QStringLiteral("Monitor A")), display(thirdID, QStringLiteral("Monitor A"), false, true)},
         {QStringLiteral("自动（优先主显示器）"), QStringLiteral("Monitor A（1）"),
          QStringLiteral("Monitor A（2）（主显示器）")}},
        {"a blank name",
         {display(externalID, QStringLiteral("   "))},
         {QStringLiteral("自动（优先主显示器）"), QStringLiteral("显示器")}},
        {"no screen at all", {}, {QStringLiteral("自动（优先主显示器）")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No remembered id or name is given here, so the list holds only connected screens and
        // every entry must be available.
        const auto options = IslandDisplaySelection::options(c.displays, std::nullopt, std::nullopt);
        EXPECT_EQ(titles(options), c.expected);
        EXPECT_FALSE(options.first().id.has_value()) << "the automatic choice comes first";
        for (const IslandDisplayOption &option : options)
            EXPECT_TRUE(option.isAvailable);
    }
}

TEST(IslandDisplaySelectionTests, ARememberedScreenThatIsAwayStaysListedAsUnavailable) {
    const QList<IslandDisplayDescriptor> displays{display(builtInID, QString(), true, true)};
    struct Case {
        std::optional<QString> rememberedName;
        QString title;
    };
    const Case cases[] = {
        {QStringLiteral("  Monitor B \n"), QStringLiteral("Monitor B（未连接）")},
        {std::nullopt, QStringLiteral("所选显示器（未连接）")},
        {QStringLiteral("   "), QStringLiteral("所选显示器（未连接）")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The remembered id matches no connected screen, so it is appended as a third, unavailable
        // option after the automatic entry and the built-in screen. Its remembered name is
        // trimmed, and a missing or blank name gives a generic title.
        const auto options = IslandDisplaySelection::options(displays, externalID, c.rememberedName);
        ASSERT_EQ(options.size(), 3);
        EXPECT_EQ(options.last(), (IslandDisplayOption{externalID, c.title, false}));
    }
    // Connected, written in lower case: no extra entry.
    EXPECT_EQ(IslandDisplaySelection::options(displays, builtInID.toLower(), std::nullopt).size(), 2);

    // The detail text is a plain hint while the chosen screen is present. Otherwise it notes that
    // a fallback screen is in use until reconnection, naming that screen when a name is given.
    EXPECT_EQ(IslandDisplaySelection::detail(true, std::nullopt), QStringLiteral("选择灵动岛显示在哪块屏幕。"));
    EXPECT_EQ(IslandDisplaySelection::detail(false, QStringLiteral("内置显示器")),
              QStringLiteral("暂用内置显示器，重连后恢复。"));
    EXPECT_EQ(IslandDisplaySelection::detail(false, std::nullopt), QStringLiteral("暂用可用屏幕，重连后恢复。"));
}

// The order of preference is a connected screen matching the preferred id, then a screen with a
// notch, then the main screen's id, then the first screen, and nothing for an empty list.
TEST(IslandDisplaySelectionTests, ResolutionPrefersTheChosenScreenThenACutoutThenTheMainThenTheFirst) {
    const auto plain = display(builtInID, QStringLiteral("A"));
    const auto notched = display(externalID, QStringLiteral("B"), true, false, true);
    const auto other = display(thirdID, QStringLiteral("C"));
    struct Case {
        const char *name;
        std::optional<QString> preferred;
        QList<IslandDisplayDescriptor> displays;
        std::optional<QString> main;
        std::optional<QString> expected;
    };
    // In the second case the lower-case preference resolves to the id as listed, in upper case. In
    // the third case the main screen is builtInID, yet the notched screen wins, so a notch
    // outranks the main screen.
    const Case cases[] = {
        {"the preferred screen", thirdID, {plain, notched, other}, builtInID, thirdID},
        {"the preferred id in lower case", thirdID.toLower(), {plain, notched, other}, std::nullopt, thirdID},
        {"a preferred screen that is away gives the notch",
         QStringLiteral("gone"),
         {plain, notched},
         builtInID,
         externalID},
        {"no notch: the main screen", std::nullopt, {plain, other}, thirdID, thirdID},
        {"no notch, no main: the first", std::nullopt, {plain, other}, std::nullopt, builtInID},
        {"a non-UUID id matches by its text",
         QStringLiteral("panel-1"),
         {plain, display(QStringLiteral("panel-1"), QStringLiteral("D"))},
         std::nullopt,
         QStringLiteral("panel-1")},
        {"no screens", builtInID, {}, builtInID, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IslandDisplaySelection::resolvedDisplayID(c.preferred, c.displays, c.main), c.expected);
    }
}

// Ids come from vendor, model and serial, so the same monitor keeps its id on another connector
// while a different serial changes it. Ids are upper case and compared without regard to case.
// When all three identity strings are empty, the connector keeps two monitors apart.
TEST(IslandDisplaySelectionTests, AScreensIdIsTheSameOnEveryRunAndDiffersBetweenMonitors) {
    const QString a = IslandDisplayIdentity::displayID(QStringLiteral("DEL"), QStringLiteral("U2720Q"),
                                                       QStringLiteral("ABC123"), QStringLiteral("DP-1"));
    EXPECT_EQ(a, IslandDisplayIdentity::displayID(QStringLiteral("DEL"), QStringLiteral("U2720Q"),
                                                  QStringLiteral("ABC123"), QStringLiteral("HDMI-2")))
        << "the same monitor on another connector";
    EXPECT_NE(a, IslandDisplayIdentity::displayID(QStringLiteral("DEL"), QStringLiteral("U2720Q"),
                                                  QStringLiteral("ABC124"), QStringLiteral("DP-1")));
    EXPECT_EQ(a, a.toUpper());
    EXPECT_TRUE(IslandDisplaySelection::idsMatch(a, a.toLower()));
    EXPECT_NE(IslandDisplayIdentity::displayID({}, {}, {}, QStringLiteral("DP-1")),
              IslandDisplayIdentity::displayID({}, {}, {}, QStringLiteral("DP-2")))
        << "monitors that report nothing are told apart by connector";

    // Built-in panels are recognised by connector name: the eDP, LVDS and DSI forms count as built
    // in, while DisplayPort, HDMI, VGA and the empty string do not.
    for (const char *name : {"eDP-1", "LVDS1", "DSI-1"})
        EXPECT_TRUE(IslandDisplayIdentity::isBuiltInConnector(QString::fromLatin1(name))) << name;
    for (const char *name : {"DP-1", "HDMI-A-1", "VGA-1", ""})
        EXPECT_FALSE(IslandDisplayIdentity::isBuiltInConnector(QString::fromLatin1(name))) << name;
}

// With an inset, the cutout width is the fourth argument minus the third (800 - 600 = 200), and it
// floors at zero when they are reversed. With a zero inset or none, the width of 120 is used. The
// neck height is the inset or 28, and the neck is 120 wider than the cutout in both cases (320 and
// 240).
TEST(IslandGeometryTests, NeckCutoutAndPanelFollowTheScreen) {
    const auto notched = IslandGeometry::forScreen(1512, 38, 600, 800);
    EXPECT_EQ(notched.neckHeight, 38);
    EXPECT_EQ(notched.cutoutWidth, 200);
    EXPECT_EQ(notched.neckWidth, 320);
    // Worked frame: a 600-wide panel centred on a 1920-wide screen that starts at x = 1920 sits at
    // 1920 + (1920 - 600) / 2 = 2580, on the screen's top edge, 330 high.
    const auto plain = IslandGeometry::forScreen(1920);
    EXPECT_EQ(plain.neckHeight, 28);
    EXPECT_EQ(plain.cutoutWidth, 120);
    EXPECT_EQ(plain.neckWidth, 240);
    EXPECT_EQ(IslandGeometry::forScreen(1000, 0, 600, 800).cutoutWidth, 120) << "areas without an inset are no notch";
    EXPECT_EQ(IslandGeometry::forScreen(1000, 30, 800, 600).cutoutWidth, 0) << "crossed areas floor at zero";

    // The panel stays 600 wide on a 1000-wide screen but narrows to 468 on a 500-wide one.
    EXPECT_EQ(IslandGeometry::forScreen(1000).panelWidth, 600);
    EXPECT_EQ(IslandGeometry::forScreen(500).panelWidth, 468);

    // Hung from the top edge of a screen right of another, centred.
    EXPECT_EQ(plain.windowFrame(QRect(1920, 0, 1920, 1080)), QRect(1920 + 660, 0, 600, 330));
}

// The expected values work out as the 28 neck plus 56 plus the larger of the second argument and a
// list height. The list height is 34 per row plus 34, with rows capped at six, and 62 when the
// list is empty. So two rows with 50 give 28 + 102 + 56, and nine rows with 200 give 28 + 238 + 56
// = 28 + 294.
TEST(IslandGeometryTests, TheOpenHeightCapsTheRowsAtSix) {
    const auto geometry = IslandGeometry::forScreen(1920);
    EXPECT_EQ(geometry.openHeight(0, 50), 28 + 118);
    EXPECT_EQ(geometry.openHeight(0, 200), 28 + 200 + 56);
    EXPECT_EQ(geometry.openHeight(9, 200), 28 + 294);
    EXPECT_EQ(geometry.openHeight(6, 200), geometry.openHeight(9, 200));
    EXPECT_EQ(geometry.openHeight(2, 50), 28 + 2 * 34 + 34 + 56);
}

} // namespace

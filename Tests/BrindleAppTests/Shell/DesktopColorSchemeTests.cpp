/*
 * Tests how DesktopColorScheme decides between dark, light and no answer, and how the tray icon is
 * recoloured to match. The pure mappings fromPortal and fromGnome are checked directly. The live
 * tests start a PrivateSessionBus and put fake xfconf and settings-portal services on it, each on
 * its own named connection. They then create DesktopColorScheme instances on further connections,
 * drive changes with D-Bus signals and poll prefersDark until the asynchronous answers arrive. The
 * contrast helpers compose rendered tray images over a panel colour and measure WCAG contrast
 * between them.
 */
#include "BrindleUI/StatusItem/TrayIconRenderer.h"
#include "Platform/Linux/DesktopColorScheme.h"
#include "Platform/Linux/TrayStatusItem.h"
#include "PrivateSessionBus.h"

#include <QDBusMessage>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Opens `connection` to `bus` and answers there for `fake` under the name `service`, at `path`.
bool serve(QObject &fake, QDBusConnection &connection, const PrivateSessionBus &bus, const QString &service,
           const QString &path) {
    // The connection is stored before registering so the caller's object can later send signals on
    // it; if the name is already taken, the object is not registered and false is returned.
    connection = bus.connect(service);
    return connection.registerService(service) &&
           connection.registerObject(path, &fake, QDBusConnection::ExportAllSlots);
}

// xfconf's daemon as far as the panel's dark mode goes.
class FakeXfconf final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.xfce.Xfconf")
public:
    // Empty means the panel has no dark-mode property, and GetProperty then replies with an error.
    std::optional<bool> darkMode;
    // Stays an unconnected placeholder until serveOn, so change must not be called before serveOn.
    QDBusConnection bus{QString()};

    bool serveOn(const PrivateSessionBus &on) { return serve(*this, bus, on, "org.xfce.Xfconf", "/org/xfce/Xfconf"); }

    void change(bool dark) {
        // Stored before the signal goes out, so a GetProperty that arrives after the signal gives
        // the same answer.
        darkMode = dark;
        auto signal = QDBusMessage::createSignal("/org/xfce/Xfconf", "org.xfce.Xfconf", "PropertyChanged");
        signal << QString("xfce4-panel") << QString("/panels/dark-mode")
               << QVariant::fromValue(QDBusVariant(QVariant(dark)));
        bus.send(signal);
    }

public Q_SLOTS:
    QDBusVariant GetProperty(const QString &channel, const QString &property, const QDBusMessage &message) {
        // Any other channel or property, or an unset darkMode, is treated as missing.
        if (channel != "xfce4-panel" || property != "/panels/dark-mode" || !darkMode) {
            // A delayed reply stops Qt from also sending the empty return value, so the caller
            // receives only the error.
            message.setDelayedReply(true);
            bus.send(message.createErrorReply("org.xfce.Xfconf.Error.PropertyNotFound", "no such property"));
            return {};
        }
        return QDBusVariant(QVariant(*darkMode));
    }
};

// The settings portal as far as the colour scheme goes.
class FakePortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The portal's number: fromPortal reads 1 as dark and 2 as light, and 0 or any other value as
    // no preference.
    uint scheme = 0;
    QDBusConnection bus{QString()};

    bool serveOn(const PrivateSessionBus &on) {
        return serve(*this, bus, on, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop");
    }

    void change(uint value) {
        scheme = value;
        auto signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                                 "SettingChanged");
        signal << QString("org.freedesktop.appearance") << QString("color-scheme")
               << QVariant::fromValue(QDBusVariant(QVariant(value)));
        bus.send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key) {
        // Every key in every group reads back the same scheme.
        Q_UNUSED(group);
        Q_UNUSED(key);
        // As the real portal: the value wrapped in a second variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(scheme))));
    }
};

// WCAG's relative luminance and contrast ratio.
double luminance(QColor colour) {
    // Linearises an sRGB channel in 0..1: values up to 0.03928 scale linearly, and larger ones
    // follow the 2.4 power curve.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}
double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    // The ratio does not depend on argument order; white against black gives (1 + 0.05) / (0 +
    // 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// `image` composed over `panel`.
QImage over(const QImage &image, QColor panel) {
    // The panel colour is filled opaque first, and the icon's alpha is then blended over it.
    QImage shown(image.size(), QImage::Format_ARGB32);
    shown.fill(panel);
    QPainter(&shown).drawImage(0, 0, image);
    return shown;
}

} // namespace

TEST(DesktopColorSchemeTests, ThePortalsAndGnomesAnswersReadAsDarkLightOrNothing) {
    // Only 1 and 2 give an answer; 0 and out-of-range values such as 7 give none.
    EXPECT_EQ(DesktopColorScheme::fromPortal(1), true);
    EXPECT_EQ(DesktopColorScheme::fromPortal(2), false);
    EXPECT_EQ(DesktopColorScheme::fromPortal(0), std::nullopt);
    EXPECT_EQ(DesktopColorScheme::fromPortal(7), std::nullopt);
    const struct {
        const char *scheme, *theme;
        std::optional<bool> dark;
    } cases[] = {
        {"'prefer-dark'\n", "'Adwaita'\n", true},
        {"'prefer-light'\n", "'Adwaita-dark'\n", false},
        {"'default'\n", "'Adwaita-dark'\n", true},
        {"'default'\n", "'Adwaita'\n", false},
        {"", "'Yaru-Dark'", true},
        {"", "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " " + c.theme);
        EXPECT_EQ(DesktopColorScheme::fromGnome(c.scheme, c.theme), c.dark);
    }
}

TEST(DesktopColorSchemeTests, XfcesPanelModeWinsOverThePortalAndBothAreFollowed) {
    PrivateSessionBus bus;
    // Skipped rather than failed where no bus daemon can be started.
    if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    FakeXfconf xfconf;
    ASSERT_TRUE(xfconf.serveOn(bus));
    FakePortal portal;
    ASSERT_TRUE(portal.serveOn(bus));
    // Set before any watcher exists, so each first Read answers light.
    portal.scheme = 2;

    // Not an Xfce session: only the portal is asked; it says light.
    DesktopColorScheme plain(bus.connect("plain"), {});
    // The first answer arrives asynchronously, and prefersDark stays empty until then.
    QTRY_VERIFY_WITH_TIMEOUT(plain.prefersDark().has_value(), 5000);
    EXPECT_EQ(plain.prefersDark(), false);
    QSignalSpy plainChanges(&plain, &DesktopColorScheme::changed);
    portal.change(1);
    QTRY_COMPARE_WITH_TIMEOUT(plain.prefersDark(), std::optional<bool>(true), 5000);
    // Exactly one changed signal for the single transition from light to dark.
    EXPECT_EQ(plainChanges.size(), 1);
    portal.change(0);
    QTRY_COMPARE_WITH_TIMEOUT(plain.prefersDark(), std::optional<bool>(), 5000);

    // Xfce with no dark-mode property: the portal's word; then the panel's own setting wins.
    portal.change(2);
    DesktopColorScheme xfce(bus.connect("xfce"), {.xfce = true, .gnome = false, .gsettings = std::nullopt});
    // The fake xfconf has no darkMode yet and answers with an error, so the portal's light is
    // used.
    QTRY_COMPARE_WITH_TIMEOUT(xfce.prefersDark(), std::optional<bool>(false), 5000);
    QSignalSpy changes(&xfce, &DesktopColorScheme::changed);
    xfconf.change(true);
    QTRY_COMPARE_WITH_TIMEOUT(xfce.prefersDark(), std::optional<bool>(true), 5000);
    EXPECT_EQ(changes.size(), 1);
    portal.change(2); // the portal says light again: the panel still says dark
    xfconf.change(false);
    QTRY_COMPARE_WITH_TIMEOUT(xfce.prefersDark(), std::optional<bool>(false), 5000);
    xfconf.change(true);
    // The portal last said light, so dark here can only come from the panel.
    QTRY_COMPARE_WITH_TIMEOUT(xfce.prefersDark(), std::optional<bool>(true), 5000);

    // Started while the panel says dark: asked at once.
    DesktopColorScheme later(bus.connect("later"), {.xfce = true, .gnome = false, .gsettings = std::nullopt});
    // The panel already says dark, so this instance's first question is answered by GetProperty
    // instead of waiting for a signal.
    QTRY_COMPARE_WITH_TIMEOUT(later.prefersDark(), std::optional<bool>(true), 5000);
}

// The application follows the scheme from its start, before anything else of it has used D-Bus:
// a clean process of its own hears every change of the panel. (The stand-in takes the name first,
// or the bus would start the real xfconf daemon for the watcher's question.)
TEST(DesktopColorSchemeTests, AFreshProcessHearsEveryPanelChange) {
    PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    FakeXfconf xfconf;
    ASSERT_TRUE(xfconf.serveOn(bus));
    QProcess watcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's sessionBus() connects to the private bus through this variable.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    watcher.setProcessEnvironment(environment);
    watcher.setProgram(QStringLiteral(BRINDLE_COLOR_SCHEME_WATCHER));
    watcher.start();
    QStringList said;
    // Collects every complete line printed so far and succeeds once the word appears, giving up
    // after 10 seconds; lines accumulate in said until it is cleared.
    const auto saysNext = [&](const QString &word) {
        return QTest::qWaitFor(
            [&] {
                while (watcher.canReadLine())
                    said << QString::fromUtf8(watcher.readLine()).trimmed();
                return said.contains(word);
            },
            10000);
    };
    // The watcher prints ready only after its DesktopColorScheme exists, so the changes that
    // follow cannot be missed.
    ASSERT_TRUE(saysNext("ready")) << said.join(' ').toStdString();
    for (const bool dark : {false, true, false}) {
        // Cleared so that an earlier light cannot satisfy the wait for a later change.
        said.clear();
        xfconf.change(dark);
        EXPECT_TRUE(saysNext(dark ? "dark" : "light")) << "after the change to " << (dark ? "dark" : "light");
    }
    // The watcher runs its event loop until killed.
    watcher.kill();
    watcher.waitForFinished();
}

TEST(DesktopColorSchemeTests, TheTrayDigitsContrastWithDarkAndLightPanelsAndTheFilledBatteryIsBright) {
    // A near-black panel and a near-white one.
    const QColor darkPanel(0x24, 0x24, 0x26), lightPanel(0xED, 0xED, 0xED);
    for (const BatteryStyle style : {BatteryStyle::native, BatteryStyle::segmented, BatteryStyle::digits}) {
        for (const int side : {16, 22, 24}) {
            const QImage square = TrayIconRenderer::image(style, 100, side);
            const QRectF box = TrayIconRenderer::layout(style, side).number;
            const struct {
                std::optional<bool> dark;
                QColor panel;
            } cases[] = {{true, darkPanel}, {false, lightPanel}, {std::nullopt, darkPanel}, {std::nullopt, lightPanel}};
            for (const auto &c : cases) {
                SCOPED_TRACE(QString("style %1, %2 px, panel %3, said %4")
                                 .arg(int(style))
                                 .arg(side)
                                 .arg(c.panel.name())
                                 .arg(c.dark ? (*c.dark ? "dark" : "light") : "nothing")
                                 .toStdString());
                // forPanel picks the ink for what the desktop said, and the first resulting image
                // is shown over the panel.
                const QImage shown = over(TrayStatusItem::forPanel({square}, c.dark).first(), c.panel);
                // The digits: the template's solid pixels inside the number's box, each as it
                // shows; where the desktop says nothing, the ink's dark edge carries the contrast
                // on a light panel.
                double best = 0;
                int solid = 0, readable = 0;
                for (int y = int(box.top()); y < int(std::ceil(box.bottom())); ++y)
                    for (int x = int(box.left()); x < int(std::ceil(box.right())); ++x) {
                        // Antialiased pixels below alpha 250 are left out, so only the digits'
                        // solid body is measured.
                        if (qAlpha(square.pixel(x, y)) < 250) continue;
                        ++solid;
                        const double ratio = contrast(QColor(shown.pixel(x, y)), c.panel);
                        best = std::max(best, ratio);
                        // 4.5 is the WCAG minimum contrast for normal text.
                        if (ratio >= 4.5) ++readable;
                    }
                ASSERT_GT(solid, 0);
                // When the desktop gives an answer, or the panel is dark, every solid pixel must
                // reach 4.5.
                if (c.dark.has_value() || c.panel == darkPanel) {
                    EXPECT_EQ(readable, solid) << "every solid digit pixel stands out";
                } else {
                    // A light glyph on a light panel reads by its edge.
                    int edge = 0;
                    // Fully transparent template pixels that now contrast with the panel form the
                    // added edge, and there must be more of them than half the solid pixels.
                    for (int y = 0; y < side; ++y)
                        for (int x = 0; x < side; ++x)
                            if (qAlpha(square.pixel(x, y)) == 0 && contrast(QColor(shown.pixel(x, y)), c.panel) >= 4.5)
                                ++edge;
                    EXPECT_GT(edge, solid / 2);
                }
                // Applies to the native style on the dark panel, when the desktop said dark or
                // said nothing.
                if (style == BatteryStyle::native && (!c.dark || *c.dark) && c.panel == darkPanel) {
                    // The level bar's filled part is the bright part.
                    const QColor filled(shown.pixel(side / 2, side - 2 - side / 16));
                    EXPECT_GT(filled.lightness(), 200);
                }
            }
        }
    }
}

TEST(DesktopColorSchemeTests, TheTrayItemRecoloursWhenTheDesktopChangesItsScheme) {
    PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    FakePortal portal;
    ASSERT_TRUE(portal.serveOn(bus));
    // The portal says dark before the scheme object starts, so its first answer is dark.
    portal.scheme = 1;
    // A default Desktop is not Xfce, so only the portal is followed.
    auto scheme = std::make_shared<DesktopColorScheme>(bus.connect("app"), DesktopColorScheme::Desktop{});
    QTRY_COMPARE_WITH_TIMEOUT(scheme->prefersDark(), std::optional<bool>(true), 5000);
    TrayStatusItem item(scheme);
    const QImage square = TrayIconRenderer::image(BatteryStyle::digits, 42, 22);
    // There is no plain image, only the one template, which the item recolours itself.
    item.setImage(QImage(), {square});
    const auto inkLightness = [&] {
        // Gives the darkest and lightest shown lightness across the template's fully opaque
        // pixels.
        const QImage shown = item.shownImages().first();
        int darkest = 255, lightest = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qAlpha(square.pixel(x, y)) == 255) {
                    const int l = QColor(shown.pixel(x, y)).lightness();
                    darkest = std::min(darkest, l);
                    lightest = std::max(lightest, l);
                }
        return std::pair{darkest, lightest};
    };
    // Even the darkest ink pixel must be light.
    EXPECT_GT(inkLightness().first, 200) << "light ink on a dark panel";
    // The recolouring follows the signal asynchronously, so the result is polled until the
    // lightest ink pixel falls below 60.
    portal.change(2);
    // Dark ink once the desktop turns light.
    QTRY_VERIFY_WITH_TIMEOUT(inkLightness().second < 60, 5000);
}

#include "DesktopColorSchemeTests.moc"

/*
 * Checks that TrayHostFollowingStatusItem swaps its backend when the tray watcher service appears
 * on a private bus or leaves it. The item is given a factory, which is told whether the new
 * backend is for the tray, and a probe that says whether a tray is usable. Each swap makes a new
 * backend and must replay the stored image, tooltip, menu and visibility into it. RecordingBackend
 * keeps those values, so the tests read them back through item.backend().
 */
#include "Platform/Linux/TrayHostFollowingStatusItem.h"

#include "PrivateSessionBus.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A backend that says which kind it is and keeps what it was given.
class RecordingBackend final : public StatusItem {
public:
    // inTray records the argument the factory was called with.
    explicit RecordingBackend(bool inTray) : inTray(inTray) {}
    void setImage(const QImage &image, const QList<QImage> &) override { this->image = image; }
    // The two strings are joined with a bar so a single comparison checks both.
    void setToolTip(const QString &label, const QString &help) override { toolTip = label + u'|' + help; }
    void setVisible(bool visible) override { visible_ = visible; }
    bool isVisible() const override { return visible_; }
    std::optional<QRect> screenGeometry() const override { return std::nullopt; }
    void setContextMenu(QMenu *menu) override { this->menu = menu; }

    bool inTray;
    QImage image;
    QString toolTip;
    QMenu *menu = nullptr;

private:
    bool visible_ = false;
};

TEST(TrayHostFollowingStatusItemTests, MovesToTheTrayWhenAHostAppearsAndBackWhenItGoes) {
    PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    bool trayAvailable = false;
    int made = 0;
    TrayHostFollowingStatusItem item(
        bus.connect(QStringLiteral("item")),
        [&](bool inTray) {
            // Counts the backends made: one at construction and one for each swap.
            ++made;
            return std::make_unique<RecordingBackend>(inTray);
        },
        [&] { return trayAvailable; });
    // The static_cast holds because this test's factory returns nothing but RecordingBackend.
    const auto backend = [&]() -> RecordingBackend & { return static_cast<RecordingBackend &>(item.backend()); };
    ASSERT_FALSE(item.isInTray());

    QImage picture(22, 22, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QMenu menu;
    item.setImage(picture, {});
    item.setToolTip(QStringLiteral("Codex 42%"), QStringLiteral("View quotas"));
    item.setContextMenu(&menu);
    item.setVisible(true);

    // The panel starts after the application: its watcher comes onto the bus.
    QDBusConnection host = bus.connect(QStringLiteral("host"));
    // Set before registering, because the item asks the probe when it hears that the watcher
    // arrived.
    trayAvailable = true;
    ASSERT_TRUE(host.registerService(TrayHostFollowingStatusItem::watcherService));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.isInTray(); }, 5000));
    EXPECT_TRUE(backend().inTray);
    EXPECT_EQ(backend().image, picture);
    EXPECT_EQ(backend().toolTip, "Codex 42%|View quotas");
    EXPECT_EQ(backend().menu, &menu);
    EXPECT_TRUE(item.isVisible());

    QSignalSpy clicks(&item, &StatusItem::clicked);
    // A signal emitted by the backend must reach the item's own clicked signal.
    Q_EMIT item.backend().clicked(StatusItemClick::left, QPoint(3, 4));
    ASSERT_EQ(clicks.size(), 1);

    // The panel goes away.
    trayAvailable = false;
    ASSERT_TRUE(host.unregisterService(TrayHostFollowingStatusItem::watcherService));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item.isInTray(); }, 5000));
    EXPECT_FALSE(backend().inTray);
    EXPECT_EQ(backend().toolTip, "Codex 42%|View quotas");
    EXPECT_TRUE(item.isVisible());
    // Three backends: the first outside the tray, the tray one, and the one made when the watcher
    // left.
    EXPECT_EQ(made, 3);
}

TEST(TrayHostFollowingStatusItemTests, StartsInTheTrayWhenOneRunsAndStaysThereWhileAnotherKindRemains) {
    PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection host = bus.connect(QStringLiteral("host"));
    ASSERT_TRUE(host.registerService(TrayHostFollowingStatusItem::watcherService));
    int made = 0;
    int asked = 0;
    TrayHostFollowingStatusItem item(
        bus.connect(QStringLiteral("item")),
        [&](bool inTray) {
            ++made;
            return std::make_unique<RecordingBackend>(inTray);
        },
        [&] {
            ++asked;
            return true; // an X11 tray stays when the watcher goes
        });
    // The watcher is already on the bus, so the first backend is a tray one and the probe is asked
    // once.
    EXPECT_TRUE(item.isInTray());
    EXPECT_EQ(asked, 1);

    ASSERT_TRUE(host.unregisterService(TrayHostFollowingStatusItem::watcherService));
    // The item asks again once it hears that the watcher left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 2; }, 5000));
    EXPECT_TRUE(item.isInTray());
    // The probe still answers true, so no new backend is made.
    EXPECT_EQ(made, 1);
}

} // namespace

#include "Platform/Linux/EvdevInputBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libevdev/libevdev.h>
#include <memory>

namespace {
struct Description {
    const char *name;
    std::vector<std::pair<unsigned int, unsigned int>> codes; // type, code
};

std::unique_ptr<libevdev, void (*)(libevdev *)> describe(const Description &description) {
    std::unique_ptr<libevdev, void (*)(libevdev *)> device(libevdev_new(), libevdev_free);
    libevdev_set_name(device.get(), description.name);
    for (const auto &[type, code] : description.codes) {
        libevdev_enable_event_type(device.get(), type);
        if (type == EV_ABS) {
            input_absinfo info{};
            info.maximum = 1000;
            libevdev_enable_event_code(device.get(), type, code, &info);
        } else {
            libevdev_enable_event_code(device.get(), type, code, nullptr);
        }
    }
    return device;
}

const Description keyboard{"AT Translated Set 2 keyboard",
                           {{EV_KEY, KEY_A}, {EV_KEY, KEY_SPACE}, {EV_KEY, KEY_LEFTMETA}}};
const Description mouse{
    "Logitech USB Optical Mouse",
    {{EV_REL, REL_X}, {EV_REL, REL_Y}, {EV_REL, REL_WHEEL}, {EV_KEY, BTN_LEFT}, {EV_KEY, BTN_RIGHT}}};
const Description touchpad{"SynPS/2 Synaptics TouchPad",
                           {{EV_ABS, ABS_X},
                            {EV_ABS, ABS_Y},
                            {EV_KEY, BTN_TOUCH},
                            {EV_KEY, BTN_TOOL_FINGER},
                            {EV_KEY, BTN_LEFT},
                            {EV_KEY, BTN_RIGHT}}};
const Description powerButton{"Power Button", {{EV_KEY, KEY_POWER}}};
const Description ours{EvdevInputBackend::deviceName,
                       {{EV_KEY, KEY_A}, {EV_KEY, KEY_SPACE}, {EV_REL, REL_X}, {EV_REL, REL_Y}, {EV_KEY, BTN_RIGHT}}};
const Description remapper{"keyd virtual keyboard", {{EV_KEY, KEY_A}, {EV_KEY, KEY_SPACE}}};
} // namespace

TEST(EvdevInputBackendTests, TakesKeyboardsAndMiceButNotTouchpadsOurOwnOrOtherVirtualDevices) {
    struct Case {
        const Description &description;
        bool isVirtual;
        QStringList taken;
        std::optional<InputDeviceKind> kind;
    };
    const Case cases[] = {
        {keyboard, false, {}, InputDeviceKind::keyboard},
        {mouse, false, {}, InputDeviceKind::pointer},
        {touchpad, false, {}, std::nullopt}, // the desktop keeps its scrolling and clicks
        {powerButton, false, {}, std::nullopt},
        {ours, true, {}, std::nullopt},
        {ours, true, {QString::fromLatin1(EvdevInputBackend::deviceName)}, std::nullopt}, // never, even named
        {remapper, true, {}, std::nullopt}, // another remapper's device: the two would bounce events
        {remapper, true, {QStringLiteral("keyd virtual keyboard")}, InputDeviceKind::keyboard}, // the user named it
        {remapper, false, {}, InputDeviceKind::keyboard},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.description.name) + (c.isVirtual ? " (virtual)" : ""));
        const auto device = describe(c.description);
        EXPECT_EQ(EvdevInputBackend::classify(device.get(), c.isVirtual, c.taken), c.kind);
    }
}

// Without a single device node no right can be granted, so the rights help must not offer the
// group; one node is enough for granting to make sense.
TEST(EvdevInputBackendTests, SaysWhetherAnyDeviceNodeExistsToBeGranted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("input"));
    const QString uinput = dir.filePath(QStringLiteral("uinput"));
    ASSERT_TRUE(QDir().mkpath(folder));
    InputPermissionState state = EvdevInputBackend(folder, uinput).permissions();
    EXPECT_FALSE(state.hasDeviceNodes);
    EXPECT_FALSE(state.canReadDevices);
    EXPECT_FALSE(state.canCreateDevice);

    QFile node(uinput);
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    EXPECT_TRUE(EvdevInputBackend(folder, uinput).permissions().hasDeviceNodes);
}

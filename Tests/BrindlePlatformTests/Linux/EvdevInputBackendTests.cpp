/*
 * Tests the evdev backend's decisions without real devices: classify on in-memory libevdev
 * descriptions, isUinputNode on a fake sysfs tree of symlinks, and permissions on a temporary
 * folder and uinput path. describe turns a Description's list of type/code pairs into a libevdev
 * handle freed by libevdev_free, so each case owns its device. The classify cases cross the
 * device's shape with whether its node is backed by uinput and which device names the user has
 * listed as taken.
 */
#include "Platform/Linux/EvdevInputBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libevdev/libevdev.h>
#include <memory>

namespace {
// codes holds pairs of event type and code, each enabled on the built device in turn.
struct Description {
    const char *name;
    std::vector<std::pair<unsigned int, unsigned int>> codes; // type, code
};

std::unique_ptr<libevdev, void (*)(libevdev *)> describe(const Description &description) {
    // libevdev_new gives a device with no file behind it, which is enough for capability queries;
    // the deleter frees it when the pointer goes out of scope.
    std::unique_ptr<libevdev, void (*)(libevdev *)> device(libevdev_new(), libevdev_free);
    libevdev_set_name(device.get(), description.name);
    for (const auto &[type, code] : description.codes) {
        libevdev_enable_event_type(device.get(), type);
        // Absolute axes must be enabled with an absinfo; here the range is 0 to 1000 and every
        // other field is zero from the value-initialisation.
        if (type == EV_ABS) {
            input_absinfo info{};
            info.maximum = 1000;
            libevdev_enable_event_code(device.get(), type, code, &info);
        } else {
            // Key and relative codes take no extra data.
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
// Carries the backend's own deviceName, with both key and pointer capabilities.
const Description ours{EvdevInputBackend::deviceName,
                       {{EV_KEY, KEY_A}, {EV_KEY, KEY_SPACE}, {EV_REL, REL_X}, {EV_REL, REL_Y}, {EV_KEY, BTN_RIGHT}}};
const Description remapper{"keyd virtual keyboard", {{EV_KEY, KEY_A}, {EV_KEY, KEY_SPACE}}};
} // namespace

TEST(EvdevInputBackendTests, TakesKeyboardsAndMiceButNotTouchpadsOurOwnOrOtherVirtualDevices) {
    struct Case {
        const Description &description;
        bool isUinput;
        QStringList taken;
        std::optional<InputDeviceKind> kind;
    };
    // Reading the table: a plain keyboard or mouse is taken; a touchpad and a device with only a
    // power key are not; a uinput device bearing the backend's own name is refused even when the
    // user lists it; another remapper's uinput keyboard is refused unless its name is in taken;
    // the same device on a non-uinput node is taken as a keyboard.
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
        SCOPED_TRACE(std::string(c.description.name) + (c.isUinput ? " (uinput)" : ""));
        // Built fresh for each case and freed at the end of the iteration.
        const auto device = describe(c.description);
        EXPECT_EQ(EvdevInputBackend::classify(device.get(), c.isUinput, c.taken), c.kind);
    }
}

TEST(EvdevInputBackendTests, OnlyUinputNodesCountAsAnotherProgramsDevice) {
    // A /sys of the kernel's shape: each class entry links to its device under /sys/devices.
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    // Only class/input exists at first; each case then adds its device folder and the class link
    // to it.
    ASSERT_TRUE(QDir(sys.path()).mkpath(QStringLiteral("class/input")));
    struct Case {
        const char *node;
        const char *device; // under /sys/devices
        bool isUinput;
    };
    const Case cases[] = {
        {"event3", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:046D:C52B.0003/input/input5/event3", false},
        {"event7",
         "pci0000:00/0000:00:14.0/usb1/1-10/1-10:1.0/bluetooth/hci0/hci0:256/0005:046D:B342.0005/input/input20/event7",
         false},                                                                         // classic Bluetooth
        {"event9", "virtual/misc/uhid/0005:046D:B023.0006/input/input25/event9", false}, // Bluetooth LE, through uhid
        {"event12", "virtual/input/input30/event12", true},                              // uinput: keyd, kanata, ours
    };
    const QString classFolder = sys.path() + QStringLiteral("/class/input");
    for (const Case &c : cases) {
        ASSERT_TRUE(QDir(sys.path()).mkpath(QStringLiteral("devices/") + c.device));
        // The link is relative, as the kernel's are: from class/input, ../../devices/ reaches
        // devices under the temporary root, wherever that root lives.
        ASSERT_TRUE(QFile::link(QStringLiteral("../../devices/") + c.device, classFolder + '/' + c.node));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        // Of the four, only the path under virtual/input counts; the one under virtual/misc/uhid
        // also lies under virtual, yet must give false.
        EXPECT_EQ(EvdevInputBackend::isUinputNode(classFolder, QString::fromLatin1(c.node)), c.isUinput);
    }
    // event99 has no link at all, so a node that vanished between listing and lookup gives false.
    EXPECT_FALSE(EvdevInputBackend::isUinputNode(classFolder, QStringLiteral("event99"))); // gone meanwhile
}

// Without a single device node no right can be granted, so the rights help must not offer the
// group; one node is enough for granting to make sense.
TEST(EvdevInputBackendTests, SaysWhetherAnyDeviceNodeExistsToBeGranted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("input"));
    const QString uinput = dir.filePath(QStringLiteral("uinput"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder is empty and no uinput file exists yet, so all three flags start false.
    InputPermissionState state = EvdevInputBackend(folder, uinput).permissions();
    EXPECT_FALSE(state.hasDeviceNodes);
    EXPECT_FALSE(state.canReadDevices);
    EXPECT_FALSE(state.canCreateDevice);

    // Creating the uinput file alone is enough to turn hasDeviceNodes on; a new backend is built
    // to read it.
    QFile node(uinput);
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    EXPECT_TRUE(EvdevInputBackend(folder, uinput).permissions().hasDeviceNodes);
}

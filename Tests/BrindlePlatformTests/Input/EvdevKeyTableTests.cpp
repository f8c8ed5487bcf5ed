/*
 * Checks that EvdevKeyTable translates key codes both ways between the mac codes the shortcut
 * texts use and Linux evdev codes, and that KeyboardPipeline::flagsOf folds a set of held evdev
 * keys and the Caps Lock state into one flag word. The first two tests walk fixed pairs through
 * evdevCode and macKeyCode, and each pair must come back to where it started. The third checks the
 * flag bits one modifier at a time and in a combination.
 */
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "Platform/Input/EvdevKeyTable.h"
#include "Platform/Input/KeyboardPipeline.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace {
// Every key the shortcut texts name, with the key it is on a PC keyboard.
const std::pair<std::uint16_t, std::uint16_t> namedKeys[] = {
    {0, KEY_A},      {1, KEY_S},         {2, KEY_D},           {3, KEY_F},    {4, KEY_H},          {5, KEY_G},
    {6, KEY_Z},      {7, KEY_X},         {8, KEY_C},           {9, KEY_V},    {11, KEY_B},         {12, KEY_Q},
    {13, KEY_W},     {14, KEY_E},        {15, KEY_R},          {16, KEY_Y},   {17, KEY_T},         {18, KEY_1},
    {19, KEY_2},     {20, KEY_3},        {21, KEY_4},          {22, KEY_6},   {23, KEY_5},         {24, KEY_EQUAL},
    {25, KEY_9},     {26, KEY_7},        {27, KEY_MINUS},      {28, KEY_8},   {29, KEY_0},         {30, KEY_RIGHTBRACE},
    {31, KEY_O},     {32, KEY_U},        {33, KEY_LEFTBRACE},  {34, KEY_I},   {35, KEY_P},         {36, KEY_ENTER},
    {37, KEY_L},     {38, KEY_J},        {39, KEY_APOSTROPHE}, {40, KEY_K},   {41, KEY_SEMICOLON}, {42, KEY_BACKSLASH},
    {43, KEY_COMMA}, {44, KEY_SLASH},    {45, KEY_N},          {46, KEY_M},   {47, KEY_DOT},       {48, KEY_TAB},
    {49, KEY_SPACE}, {50, KEY_GRAVE},    {51, KEY_BACKSPACE},  {53, KEY_ESC}, {63, KEY_FN},        {96, KEY_F5},
    {97, KEY_F6},    {98, KEY_F7},       {99, KEY_F3},         {100, KEY_F8}, {101, KEY_F9},       {103, KEY_F11},
    {109, KEY_F10},  {110, KEY_COMPOSE}, {111, KEY_F12},       {118, KEY_F4}, {120, KEY_F2},       {122, KEY_F1},
    {123, KEY_LEFT}, {124, KEY_RIGHT},   {125, KEY_DOWN},      {126, KEY_UP},
};

// The mac column has gaps; the modifiers among them, 54 to 62, are checked in the next test.
TEST(EvdevKeyTable, TranslatesEveryNamedKeyBothWays) {
    // A pair added to or dropped from namedKeys fails here first.
    EXPECT_EQ(std::size(namedKeys), 70u);
    for (const auto &[mac, evdev] : namedKeys) {
        SCOPED_TRACE(mac);
        // A name that begins with "Key " is keyName's fallback for a code it has no name for, so
        // each code listed here must be a named one.
        EXPECT_FALSE(KeyboardShortcut::keyName(mac).startsWith(QStringLiteral("Key "))); // a named key indeed
        EXPECT_EQ(EvdevKeyTable::evdevCode(mac), evdev);
        EXPECT_EQ(EvdevKeyTable::macKeyCode(evdev), mac);
    }
}

TEST(EvdevKeyTable, TranslatesModifiersAndLeavesUnknownCodesAlone) {
    const std::pair<std::uint16_t, std::uint16_t> modifiers[] = {
        {54, KEY_RIGHTMETA}, {55, KEY_LEFTMETA},   {56, KEY_LEFTSHIFT}, {57, KEY_CAPSLOCK}, {58, KEY_LEFTALT},
        {59, KEY_LEFTCTRL},  {60, KEY_RIGHTSHIFT}, {61, KEY_RIGHTALT},  {62, KEY_RIGHTCTRL}};
    for (const auto &[mac, evdev] : modifiers) {
        EXPECT_EQ(EvdevKeyTable::evdevCode(mac), evdev);
        EXPECT_EQ(EvdevKeyTable::macKeyCode(evdev), mac);
    }
    // A code with no entry gives nullopt rather than a nearby key. BTN_LEFT is an evdev button,
    // and 0xFFFF is a mac code outside the table.
    EXPECT_EQ(EvdevKeyTable::macKeyCode(BTN_LEFT), std::nullopt);
    EXPECT_EQ(EvdevKeyTable::evdevCode(0xFFFF), std::nullopt);
}

TEST(EvdevKeyTable, BuildsTheFlagWordFromHeldModifiers) {
    struct Case {
        std::set<std::uint16_t> held;
        bool capsLock;
        std::uint64_t flags;
    };
    // The expected words follow from these bits: Caps Lock 0x10000, either Shift 0x20000, either
    // Ctrl 0x40000, left Alt 0x80000, either Meta 0x100000 and Fn 0x800000. Left and right of a
    // pair set the same single bit, and a plain key such as A sets none.
    const Case cases[] = {
        {{}, false, 0},
        {{}, true, 0x10000},
        {{KEY_LEFTSHIFT}, false, 0x20000},
        {{KEY_RIGHTSHIFT}, false, 0x20000},
        {{KEY_LEFTCTRL, KEY_RIGHTCTRL}, false, 0x40000},
        {{KEY_LEFTALT}, false, 0x80000},
        {{KEY_RIGHTMETA}, false, 0x100000},
        {{KEY_LEFTMETA, KEY_LEFTCTRL, KEY_FN}, true, 0x100000 | 0x40000 | 0x800000 | 0x10000},
        {{KEY_A}, false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyboardPipeline::flagsOf(c.held, c.capsLock), c.flags);
}
} // namespace

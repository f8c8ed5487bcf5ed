/*
 * Turns key codes and modifier flags into English display text and answers small questions about
 * keys. keyName looks in the special-key table, then in the character table, and otherwise falls
 * back to "Key " and the number. displayString puts system actions first and otherwise puts
 * modifier names, in a fixed order, before the key name. missionControlKeyCode and
 * isMissionControl both find the action through SystemGestureAction by the id "missionControl".
 */
#include "BrindleCore/InputTools/KeyboardShortcut.h"

#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

#include <QHash>

namespace KeyboardShortcut {
namespace {
// The static tables are built on first use and shared by every call.
const QHash<std::uint16_t, QString> &specialKeyNames() {
    static const QHash<std::uint16_t, QString> names{
        {63, QStringLiteral("Fn")},      {110, QStringLiteral("Menu")},    {36, QStringLiteral("Return")},
        {48, QStringLiteral("Tab")},     {49, QStringLiteral("Space")},    {51, QStringLiteral("Backspace")},
        {117, QStringLiteral("Delete")}, {114, QStringLiteral("Insert")},  {115, QStringLiteral("Home")},
        {119, QStringLiteral("End")},    {116, QStringLiteral("Page Up")}, {121, QStringLiteral("Page Down")},
        {53, QStringLiteral("Esc")},     {123, QStringLiteral("←")},       {124, QStringLiteral("→")},
        {125, QStringLiteral("↓")},      {126, QStringLiteral("↑")},       {122, QStringLiteral("F1")},
        {120, QStringLiteral("F2")},     {99, QStringLiteral("F3")},       {118, QStringLiteral("F4")},
        {96, QStringLiteral("F5")},      {97, QStringLiteral("F6")},       {98, QStringLiteral("F7")},
        {100, QStringLiteral("F8")},     {101, QStringLiteral("F9")},      {109, QStringLiteral("F10")},
        {103, QStringLiteral("F11")},    {111, QStringLiteral("F12")},
    };
    return names;
}

// What each key bears on the US ANSI layout.
const QHash<std::uint16_t, QString> &characterKeyNames() {
    static const QHash<std::uint16_t, QString> names{
        {0, QStringLiteral("A")},  {1, QStringLiteral("S")},  {2, QStringLiteral("D")},   {3, QStringLiteral("F")},
        {4, QStringLiteral("H")},  {5, QStringLiteral("G")},  {6, QStringLiteral("Z")},   {7, QStringLiteral("X")},
        {8, QStringLiteral("C")},  {9, QStringLiteral("V")},  {11, QStringLiteral("B")},  {12, QStringLiteral("Q")},
        {13, QStringLiteral("W")}, {14, QStringLiteral("E")}, {15, QStringLiteral("R")},  {16, QStringLiteral("Y")},
        {17, QStringLiteral("T")}, {31, QStringLiteral("O")}, {32, QStringLiteral("U")},  {34, QStringLiteral("I")},
        {35, QStringLiteral("P")}, {37, QStringLiteral("L")}, {38, QStringLiteral("J")},  {40, QStringLiteral("K")},
        {45, QStringLiteral("N")}, {46, QStringLiteral("M")}, {18, QStringLiteral("1")},  {19, QStringLiteral("2")},
        {20, QStringLiteral("3")}, {21, QStringLiteral("4")}, {22, QStringLiteral("6")},  {23, QStringLiteral("5")},
        {25, QStringLiteral("9")}, {26, QStringLiteral("7")}, {28, QStringLiteral("8")},  {29, QStringLiteral("0")},
        {24, QStringLiteral("=")}, {27, QStringLiteral("-")}, {30, QStringLiteral("]")},  {33, QStringLiteral("[")},
        {39, QStringLiteral("'")}, {41, QStringLiteral(";")}, {42, QStringLiteral("\\")}, {43, QStringLiteral(",")},
        {44, QStringLiteral("/")}, {47, QStringLiteral(".")}, {50, QStringLiteral("`")},
    };
    return names;
}
} // namespace

// A code found in the special table never reaches the character table. A code in neither table,
// say 93, shows as "Key 93".
QString keyName(std::uint16_t keyCode) {
    if (const auto it = specialKeyNames().constFind(keyCode); it != specialKeyNames().constEnd()) return *it;
    if (const auto it = characterKeyNames().constFind(keyCode); it != characterKeyNames().constEnd()) return *it;
    return QStringLiteral("Key ") + QString::number(keyCode);
}

// Modifiers always come in the order Ctrl, Alt, Shift, Super, whatever the bit layout; control
// plus shift on key 0 gives "Ctrl+Shift+A". A system action's English name replaces the chord text
// entirely.
QString displayString(std::uint16_t keyCode, std::uint64_t flags) {
    if (const auto action = SystemGestureAction::action(keyCode, flags)) return action->englishName;
    QString text;
    for (const std::uint64_t flag : {controlFlag, optionFlag, shiftFlag, commandFlag})
        if (flags & flag) text += modifierName(flag) + u'+';
    return text + keyName(keyCode);
}

// Takes a single flag; a combination of flags or an unknown bit gives an empty string.
QString modifierName(std::uint64_t flag) {
    switch (flag) {
    case controlFlag:
        return QStringLiteral("Ctrl");
    case optionFlag:
        return QStringLiteral("Alt");
    case shiftFlag:
        return QStringLiteral("Shift");
    case commandFlag:
        return QStringLiteral("Super");
    default:
        return {};
    }
}

// Named special keys such as Esc or F5 act alone. fn is excluded even though it has a name, and
// letter keys never act alone.
bool actsAlone(std::uint16_t keyCode) { return keyCode != MacKeyCode::function && specialKeyNames().contains(keyCode); }

// Only the flags decide: a chord needs at least one bit of chordMask, whatever keyCode is.
bool isValid(std::uint16_t, std::uint64_t flags) { return (flags & chordMask) != 0; }

// 0xFFFF is returned when SystemGestureAction::all() holds no definition with that id.
std::uint16_t missionControlKeyCode() {
    for (const auto &definition : SystemGestureAction::all())
        if (definition.id == u"missionControl") return definition.keyCode;
    return 0xFFFF;
}

bool isMissionControl(std::uint16_t keyCode, std::uint64_t flags) {
    const auto action = SystemGestureAction::action(keyCode, flags);
    return action && action->id == u"missionControl";
}

} // namespace KeyboardShortcut

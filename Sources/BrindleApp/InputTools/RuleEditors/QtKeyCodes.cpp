/*
 * Turns a Qt key event into stored-rule terms. Qt's modifier mask becomes the four chord flags,
 * and the native scan code, less 8, is looked up in EvdevKeyTable.
 */
#include "BrindleApp/InputTools/RuleEditors/QtKeyCodes.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "Platform/Input/EvdevKeyTable.h"

#include <QKeyEvent>

namespace QtKeyCodes {

namespace {
constexpr quint32 xkbOffset = 8;
}

std::uint64_t chordFlags(Qt::KeyboardModifiers modifiers) {
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= KeyboardShortcut::shiftFlag;
    if (modifiers & Qt::ControlModifier) flags |= KeyboardShortcut::controlFlag;
    if (modifiers & Qt::AltModifier) flags |= KeyboardShortcut::optionFlag;
    if (modifiers & Qt::MetaModifier) flags |= KeyboardShortcut::commandFlag;
    return flags;
}

std::optional<std::uint16_t> macKeyCode(const QKeyEvent &event) {
    const quint32 scanCode = event.nativeScanCode();
    // Codes up to 8 have no kernel key behind them, and codes above 0xFFFF do not fit 16 bits, so
    // both give none. Scan code 9 looks up kernel code 1.
    if (scanCode <= xkbOffset || scanCode > 0xFFFF) return std::nullopt;
    return EvdevKeyTable::macKeyCode(std::uint16_t(scanCode - xkbOffset));
}

} // namespace QtKeyCodes

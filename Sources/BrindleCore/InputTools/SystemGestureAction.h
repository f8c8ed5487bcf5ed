#pragma once

#include "BrindleCore/Text/AppLanguage.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The quick system actions. Rules address them like a key: a reserved pseudo key code from 0xFFF9
// to 0xFFFF with no modifier flags, so they live in the same key-and-flags fields as a chord.
// How an action is carried out depends on the desktop and belongs to the platform layer.
namespace SystemGestureAction {

struct Definition {
    QString id;
    std::uint16_t keyCode = 0;
    QString chineseName;
    QString englishName;

    QString localizedName(AppLanguage language) const;
    bool operator==(const Definition &) const = default;
};

// In the order the picker shows them; the key codes are not ascending, so look up by value.
const QList<Definition> &all();

// None unless the flags are exactly 0 and some action has this key code.
std::optional<Definition> action(std::uint16_t keyCode, std::uint64_t modifierFlags);
// Whether some action has this key code, whatever flags come with it elsewhere.
bool isSystemActionKeyCode(std::uint16_t keyCode);

} // namespace SystemGestureAction

#pragma once

#include "BrindleCore/InputTools/MouseGestureFilter.h"

#include <QString>
#include <optional>

// The application that has the focus and the one under the pointer, for the gesture tool. Asked
// on the input router's thread, so an implementation keeps its own connection to the display.
class FrontmostApplicationSource {
public:
    virtual ~FrontmostApplicationSource() = default;
    virtual std::optional<GestureApplication> frontmost() const = 0;
    virtual std::optional<QString> underPointer() const = 0;
};

// Where nothing can tell (Wayland): every application is unknown, which gestures allow.
class UnknownApplications final : public FrontmostApplicationSource {
public:
    std::optional<GestureApplication> frontmost() const override { return std::nullopt; }
    std::optional<QString> underPointer() const override { return std::nullopt; }
};

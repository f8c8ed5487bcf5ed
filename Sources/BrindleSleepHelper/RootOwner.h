#pragma once

#include <cstdint>

// Who owns the helper's own folders and files: root on a real system. Tests that run as a normal
// user pass their own ids, so every owner check works the same way for them.
struct RootOwner {
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;

    bool operator==(const RootOwner &) const = default;
};

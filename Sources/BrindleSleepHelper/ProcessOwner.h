#pragma once

#include <cstdint>

// Whether a process exists and runs as a user, the owner test of a lease.
namespace ProcessOwner {
bool runsAs(std::int32_t pid, std::uint32_t uid);
}

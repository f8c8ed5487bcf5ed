#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// A plain major.minor.patch version: an optional lower-case "v", three pieces of ASCII digits,
// no leading zeros. Ordered numerically. Its text form is the three numbers joined by ".".
struct SemanticVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    static std::optional<SemanticVersion> parse(QStringView text);

    auto operator<=>(const SemanticVersion &) const = default;
    bool operator==(const SemanticVersion &) const = default;
};

#pragma once

#include <QString>
#include <optional>

// One screen offered for the island in the settings' screen picker.
struct IslandDisplayOption {
    std::optional<QString> id; // none: the automatic choice
    QString title;
    bool isAvailable = true; // an unavailable screen is listed but cannot be chosen

    bool operator==(const IslandDisplayOption &) const = default;
};

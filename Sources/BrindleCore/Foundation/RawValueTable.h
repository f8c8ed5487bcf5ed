#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

// An enumeration's stored names, one entry per case. Both directions of the conversion read the
// one table, so they cannot disagree; names compare exactly (case and all).
template <typename Enum, std::size_t Count> class RawValueTable {
public:
    using Entry = std::pair<Enum, QStringView>;

    constexpr explicit RawValueTable(std::array<Entry, Count> entries) : entries_(entries) {}

    // Empty for a value outside the table.
    QString toRawValue(Enum value) const {
        for (const auto &[entry, name] : entries_)
            if (entry == value) return name.toString();
        return QString();
    }
    std::optional<Enum> fromRawValue(QStringView rawValue) const {
        for (const auto &[entry, name] : entries_)
            if (name == rawValue) return entry;
        return std::nullopt;
    }

private:
    std::array<Entry, Count> entries_;
};

#pragma once

#include <QStringView>

namespace ThreadIDOrder {
// Ascending code-point order. Plain UTF-16 comparison would put characters above U+E000 after
// those beyond the basic plane; this fixes that up so ids sort the same as their UTF-8 bytes.
bool less(QStringView a, QStringView b);
} // namespace ThreadIDOrder

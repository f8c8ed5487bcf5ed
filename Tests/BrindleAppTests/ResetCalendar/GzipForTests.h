#pragma once

#include <QByteArray>

namespace GzipForTests {
// `data` as one gzip member.
QByteArray compress(const QByteArray &data);
} // namespace GzipForTests

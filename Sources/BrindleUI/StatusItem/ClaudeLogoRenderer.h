#pragma once

#include <QImage>

// Claude's mark for the status item: a 17 x 17 template image.
namespace ClaudeLogoRenderer {
QImage image();
} // namespace ClaudeLogoRenderer

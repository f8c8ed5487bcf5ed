#pragma once

#include <QImage>

// The OpenAI mark that stands for Codex in the status item: a 17 x 17 template image.
namespace OpenAILogoRenderer {
QImage image();
} // namespace OpenAILogoRenderer

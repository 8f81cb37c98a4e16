#pragma once
// The program's embedded images, numbered 1 to 11 (PNG files and one icon file).
#include <span>

namespace resources {

// The stored bytes of image `number`; empty for a number outside 1 to 11.
std::span<const unsigned char> EmbeddedImage(int number);

} // namespace resources

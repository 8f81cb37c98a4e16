#pragma once
// File names that the file system can hold: at most 255 bytes (a page address several folders
// deep can give a document name longer than that).
#include <cstddef>
#include <string>

namespace extract {

inline constexpr std::size_t MaxFileNameBytes = 255;

// The name as it is when it fits. A longer one keeps its ending (the last five bytes: the
// document's ".html"), is cut before it at a character boundary, and gets "~" and twelve
// hexadecimal digits of a hash of the whole name in between, so that two long names that
// begin alike still differ, and the same name always gives the same result.
std::string FitFileNameLength(std::string name);

} // namespace extract

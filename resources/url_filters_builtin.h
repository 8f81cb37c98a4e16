#pragma once
// The URL filter list used when the user has no filter file of their own.
#include <string_view>

namespace resources {

// 83 entries as stored: CR LF between them, no line break after the last. Some entries occur
// twice on purpose; the list is kept as shipped.
extern const std::string_view BuiltInUrlFilterList;

} // namespace resources

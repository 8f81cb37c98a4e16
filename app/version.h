#pragma once
// The version the windows show: in the main window's title and in the About window.

namespace app {

inline constexpr const char* VersionText = "v2.6a";

} // namespace app

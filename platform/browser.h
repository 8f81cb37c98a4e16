#pragma once
// Opening a web address in the user's default browser.
#include <string>

namespace platform {

// Only http:// and https:// addresses are handed on; anything else is refused (false), so
// that no other kind of address can make the system run a program. The result says whether
// the address was handed on, not whether a browser showed it.
bool OpenUrlInBrowser(const std::string& url);

} // namespace platform

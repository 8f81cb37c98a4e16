#pragma once
// Host names with letters outside ASCII (libidn2).
#include <string>
#include <string_view>

namespace platform {

// The ASCII form of a host name given in UTF-8: every label with letters outside ASCII as an
// "xn--" label, the whole in lower case ("Bücher.example" gives "xn--bcher-kva.example"). The
// mapping is the one the downloader applies to the hosts it requests: UTS #46 non-transitional
// processing, transitional where that fails ("straße" gives "xn--strae-oqa"). "" when the
// host has no such form: empty, not UTF-8, a label too long, a character no host name holds.
std::string IdnaAsciiHost(std::string_view host);

} // namespace platform

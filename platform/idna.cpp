/*
 * Converts a UTF-8 host name to its ASCII form with libidn2. Non-transitional mapping is tried
 * first, and transitional mapping only when that yields nothing. Empty input, an embedded zero
 * byte, or a name both mappings reject all give an empty string.
 */
#include "platform/idna.h"

#include <idn2.h>

#include <cstdint>
#include <memory>

namespace platform {

namespace {

struct Idn2Free {
    void operator()(std::uint8_t* p) const { idn2_free(p); }
};

std::string Lookup(const std::string& host, int flags)
{
    std::uint8_t* ascii = nullptr;
    if (idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(host.c_str()), &ascii, flags) != IDN2_OK)
        return {};
    // Released with idn2_free on both return paths below.
    const std::unique_ptr<std::uint8_t, Idn2Free> owned(ascii);
    return ascii != nullptr ? std::string(reinterpret_cast<const char*>(ascii)) : std::string();
}

} // namespace

std::string IdnaAsciiHost(std::string_view host)
{
    // The library reads a C string: an embedded zero byte would cut the name short.
    if (host.empty() || host.find('\0') != std::string_view::npos)
        return {};
    const std::string text(host);
    std::string ascii = Lookup(text, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (ascii.empty())
        ascii = Lookup(text, IDN2_NFC_INPUT | IDN2_TRANSITIONAL);
    return ascii;
}

} // namespace platform

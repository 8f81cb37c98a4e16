/*
 * Builds every address on the maker's site from one base, read from QUORVANE_SITE at each call and
 * falling back to a name that never resolves.
 */
#include "tools/makers_site.h"

#include "core/url_parts.h"

#include <cstdlib>

namespace tools {

std::string MakersSiteBase()
{
    std::string base = "https://quorvane.invalid";
    if (const char* configured = std::getenv("QUORVANE_SITE"); configured != nullptr && *configured != '\0')
        base = configured;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

std::string MakersSiteUrl(std::string_view path)
{
    return MakersSiteBase() + std::string(path);
}

std::string MakersSiteHost()
{
    return core::GetUrlHost(MakersSiteBase());
}

} // namespace tools

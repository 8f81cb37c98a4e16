// NormalizeUrl and StripQuotes on arbitrary bytes: no crash, no sanitizer report, and valid
// UTF-8 out of every function that got valid UTF-8 in (NormalizeUrl: out of any input).
#include "core/url_parts.h"
#include "crawl/url_canonical.h"
#include "platform/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

// True when part is empty or lies wholly inside whole's buffer, meaning SplitUrl returned views
// into the text rather than copies.
bool IsViewInto(std::string_view part, std::string_view whole)
{
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bytes go in unrepaired, as NormalizeUrl must give valid UTF-8 for any input.
    Check(platform::IsValidUtf8(crawl::NormalizeUrl(bytes)));

    const std::string text = platform::RepairUtf8(bytes);
    const std::string stripped = crawl::StripQuotes(text);
    // The check requires StripQuotes only to remove characters: its result must be a substring of
    // the text.
    Check(stripped.size() <= text.size() && text.find(stripped) != std::string::npos);
    Check(platform::IsValidUtf8(stripped));

    const std::string canonical = crawl::NormalizeUrl(stripped);
    Check(platform::IsValidUtf8(canonical));
    // Whatever the input, the canonical form must contain a scheme separator.
    Check(canonical.find("://") != std::string::npos);
    Check(platform::IsValidUtf8(crawl::EscapeUrlPart(text, true)));
    Check(platform::IsValidUtf8(crawl::EscapeUrlPart(text, false)));

    const core::UrlParts parts = core::SplitUrl(text);
    // Each part is checked to point into text, so it is valid only while text lives.
    for (std::string_view part : {parts.scheme, parts.user, parts.host, parts.port, parts.path, parts.query}) {
        Check(IsViewInto(part, text));
    }
    return 0;
}

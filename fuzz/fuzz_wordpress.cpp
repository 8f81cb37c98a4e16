// ExtractWordPressArticle on arbitrary pages; an odd first byte puts an asset path in front
// so that most inputs get past the first test.
#include "extract/wordpress.h"
#include "platform/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string page = (data[0] & 1) ? "/wp-content/themes/" : "";
    page += platform::RepairUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const extract::WordPressArticle a = extract::ExtractWordPressArticle(page);
    if (!platform::IsValidUtf8(a.title) || !platform::IsValidUtf8(a.body))
        std::abort();
    if (!a.accepted && (!a.title.empty() || !a.body.empty()))
        std::abort();
    // The page worker's in-place form agrees.
    std::string title;
    if (extract::TakeWordPressArticle(page, title) != a.accepted ||
        (a.accepted && (title != a.title || page != a.body)))
        std::abort();
    return 0;
}

#include "extract/replace_regex.h"

#include "platform/regex.h"

#include <thread>

namespace extract {

std::string ReplaceRegex(std::string_view text, std::string_view pattern, std::string_view replacement,
                         std::uint32_t options)
{
    const platform::Regex re(pattern, options);
    if (!re.Valid())
        return std::string(text);
    std::string current(text);
    for (;;) {
        bool failed = false;
        std::string next;
        const std::size_t count = platform::RegexReplaceAllTo(re, current, replacement, next, &failed);
        if (failed)
            return std::string(text);
        if (count > 0)
            current = std::move(next);
        // One match ends the loop like none: a match uncovered by a single removal stays.
        if (count < 2)
            return current;
        std::this_thread::yield();
    }
}

} // namespace extract

#pragma once
// Link renaming: CleanHtml names the links it keeps "z" while its keep pattern runs, so that
// "(?!z)" spares exactly them, and "a" again afterwards. Pure and thread-safe; texts are UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace extract {

// Every element of tag `from` whose tag name is followed by optional spaces and "href", up to
// the first closing tag of that name, renamed to `to`: in the element, "<from " and "</from>"
// (in any case) become "<to " and "</to>", and every exact occurrence of the element's text in
// the html is replaced by the renamed text, the elements taken in order. Another pass follows
// a pass that renamed two or more elements. A bad name, or a step that would read more than
// StepWork(html size) bytes, leaves the html unchanged. CleanHtml uses the in-place form below.
std::string RenameLinkTags(std::string_view html, std::string_view from, std::string_view to);

// The same on `html` in place; false, with `html` partly renamed, when the reading went past
// `budget` bytes.
//
// How: the links of "a" and "z" are found by the exact search of extract/chain_patterns.h (of
// other names, by a regular expression). When each link of a pass starts "<from " and holds
// no other link start, the occurrences of a link's text are the links with that text, so each
// is renamed where it stands, as it is found again: no table of links. Links nested in links
// are looked up by a hash of their tails. Otherwise (some link also holds the closing tag of
// `to`) the rule is followed literally, one whole-html search per link. Names of one length
// ("a" and "z") are renamed in place, without a copy of the html.
bool RenameLinkTagsWithin(std::string& html, std::string_view from, std::string_view to, std::uint64_t budget);

} // namespace extract

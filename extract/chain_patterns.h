#pragma once
// The fixed regular expressions of the text chain, each with a search of its own (a finder)
// that finds exactly the matches PCRE2's plain search finds (leftmost, without overlap, every
// start position tried) in time linear in the text: a plain search of these patterns is
// quadratic or worse on some markup (unclosed quotes, comments or tags, runs of "<" or blanks).
// The patterns as stored are in tests/support/chain, where the finders are compared with
// PCRE2's search of them (extract/README.md). Pure and thread-safe.
#include "extract/live_text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace extract {

enum class ChainStep {
    Attributes,    // class, align, width, valign, style='...', span tags, &nbsp;, <p></p>, ...
    Scripts,       // (\<script)\s*[^\>]*\>([^\<]*\<\/script>)
    Doctype,       // <!DOCTYPE[^>]*>
    Head,          // \<head.+\/head\>
    ElementTags,   // <(|\/)(script|object|...)(\s+.*?)?\/?>
    StyleDouble,   // style="..."
    StyleSingle,   // style='...' up to the last ' before the next "
    ClassDouble,   // class="..."
    ClassBare,     // \s+class=[^ >]*
    IdDouble,      // id="..."
    UrlDouble,     // url="..."
    HrefDouble,    // href="..."
    TargetDouble,  // target="..."
    RelDouble,     // rel="..."
    EmptyElement,  // <[^/>]+>[ \n\r\t]*</[^>]+>
    Comment,       // <!--[^>]*-->
    ScriptOrStyle, // (?iU)<(script|style)>.*</\1>
    AnyTag,        // every tag, quoted values may hold ">"
    KeepTags,      // every tag but the kept ones
    WorkerScripts, // <script\b ... </script>, the page worker's own step
    WorkerStyles,  // <style\b ... </style>
    LinkA,         // <a *href(.*?)<\/a>, caseless: the links to rename
    LinkZ,         // <z *href(.*?)<\/z>
};

// What the element-tag and keep steps depend on.
struct StepFlags {
    bool keepImages = false;
    bool keepLinks = false;
    bool keepTables = false;
};

// One pass's search for one step. A finder keeps what it learned during the pass (where the
// next ">" is, ...), so the starts it is asked about must not go back within a pass.
class StepFinder {
public:
    virtual ~StepFinder() = default;
    // Called before each pass.
    virtual void Prepare(const LiveText&) {}
    // The leftmost match whose start is a live position in [from, before).
    virtual bool Find(const LiveText& text, std::size_t from, std::size_t before, Span& match) = 0;
    // A position at or after floor such that no attempt starting in [floor, it) reads the
    // live position s or any behind it: only attempts from it on can change when the text is
    // joined at s.
    virtual std::size_t ReachBack(const LiveText&, std::size_t /*s*/, std::size_t floor) { return floor; }
};

std::unique_ptr<StepFinder> MakeFinder(ChainStep step, StepFlags flags = {});

// The replace loop with the empty replacement: every match of a pass removed, another pass
// only after a pass that removed two or more. A later pass only looks again where an earlier
// one joined the text. Returns false, with `text` partly done, once the searches have read
// more than `budget` bytes in all.
bool RemovePasses(std::string& text, ChainStep step, StepFlags flags, std::uint64_t budget);

// What one step on a text of `size` bytes may read before the last guard stops it: far more
// than any page has needed, and still linear in the text.
std::uint64_t StepWork(std::size_t size);

} // namespace extract

#include "extract/clean_html.h"

#include "extract/chain_patterns.h"
#include "extract/line_breaks.h"
#include "extract/link_renaming.h"
#include "extract/safe_clean_html.h"

namespace extract {
namespace {

struct ChainFlags {
    bool keepFormatting = false;
    bool removeScripts = false;
    StepFlags step;
};

// "While ' >' occurs, replace every ' >' by '>'" takes one blank per pass from each run of
// blanks in front of a ">"; the loop ends when every such run is gone.
void RemoveBlanksBeforeTagEnds(std::string& text)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '>')
            while (out > 0 && text[out - 1] == ' ')
                --out;
        text[out++] = c;
    }
    text.resize(out);
}

// Every exact occurrence, left to right, replaced by a text of the same length.
void ReplaceSameLength(std::string& text, std::string_view what, std::string_view with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        text.replace(at, what.size(), with);
}

// The steps in their order; false, with the text partly done, once a step has read more
// than `stepWork` bytes.
bool RunChain(std::string& text, const ChainFlags& f, std::uint64_t stepWork)
{
    auto remove = [&](ChainStep s) { return RemovePasses(text, s, f.step, stepWork); };
    auto rename = [&](std::string_view from, std::string_view to) {
        return RenameLinkTagsWithin(text, from, to, stepWork);
    };
    if (!remove(ChainStep::Attributes) || (f.removeScripts && !remove(ChainStep::Scripts)))
        return false;
    for (const ChainStep s :
         {ChainStep::Doctype, ChainStep::Head, ChainStep::ElementTags, ChainStep::StyleDouble, ChainStep::StyleSingle,
          ChainStep::ClassDouble, ChainStep::ClassBare, ChainStep::IdDouble, ChainStep::UrlDouble})
        if (!remove(s))
            return false;
    // Absolute links hide from the href removal under a name no attribute pattern knows.
    if (f.step.keepLinks)
        ReplaceSameLength(text, R"( href="http)", R"( hraf="http)");
    if (!remove(ChainStep::HrefDouble))
        return false;
    if (f.step.keepLinks)
        ReplaceSameLength(text, R"( hraf="http)", R"( href="http)");
    for (const ChainStep s :
         {ChainStep::TargetDouble, ChainStep::RelDouble, ChainStep::EmptyElement, ChainStep::Comment})
        if (!remove(s))
            return false;
    RemoveBlanksBeforeTagEnds(text);
    if (!remove(ChainStep::ScriptOrStyle))
        return false;
    if (!f.keepFormatting)
        return remove(ChainStep::AnyTag);
    // Kept links are named "z" while the keep pattern runs, so "(?!z)" spares exactly them.
    return (!f.step.keepLinks || rename("a", "z")) && remove(ChainStep::KeepTags) &&
           (!f.step.keepLinks || rename("z", "a"));
}

// The chain on the text that the first NormalizeLineBreaks gave.
std::string CleanLaidOut(std::string text, bool keepFormatting, bool removeScripts, bool keepImages, bool keepLinks,
                         bool keepTables, std::uint64_t stepWork)
{
    const ChainFlags f{keepFormatting, removeScripts, {keepImages, keepLinks, keepTables}};
    if (!RunChain(text, f, stepWork))
        return SafeCleanHtml(std::move(text), keepFormatting, keepImages, keepLinks, keepTables);
    return NormalizeLineBreaks(std::move(text));
}

} // namespace

std::string CleanHtml(std::string&& html, bool keepFormatting, bool removeScripts, bool keepImages, bool keepLinks,
                      bool keepTables)
{
    const std::uint64_t work = StepWork(html.size());
    return CleanLaidOut(NormalizeLineBreaks(std::move(html)), keepFormatting, removeScripts, keepImages, keepLinks,
                        keepTables, work);
}

std::string CleanHtml(std::string_view html, bool keepFormatting, bool removeScripts, bool keepImages, bool keepLinks,
                      bool keepTables)
{
    // Laid out straight from the caller's text: no copy of it first.
    return CleanLaidOut(NormalizeLineBreaks(html), keepFormatting, removeScripts, keepImages, keepLinks, keepTables,
                        StepWork(html.size()));
}

} // namespace extract

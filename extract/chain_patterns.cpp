/*
 * Maps each chain step to a newly built finder, and sets the read budget for one step. Neither
 * function keeps state between calls.
 */
#include "extract/chain_patterns.h"

#include "extract/step_finders.h"

namespace extract {

// Only the element-tag and keep finders receive the flags; every other step ignores them.
std::unique_ptr<StepFinder> MakeFinder(ChainStep step, StepFlags flags)
{
    switch (step) {
    case ChainStep::Attributes:
        return MakeAttributesFinder();
    case ChainStep::Scripts:
        return MakeScriptsFinder();
    case ChainStep::Doctype:
        // Patterns of the form "lead text, then anything up to one closing byte" share one finder
        // built from that lead and byte.
        return MakeLeadToByteFinder("<!DOCTYPE", '>');
    case ChainStep::Head:
        return MakeHeadFinder();
    case ChainStep::ElementTags:
        return MakeElementTagsFinder(flags);
    case ChainStep::StyleDouble:
        return MakeLeadToByteFinder("style=\"", '"');
    case ChainStep::StyleSingle:
        return MakeStyleSingleFinder();
    case ChainStep::ClassDouble:
        return MakeLeadToByteFinder("class=\"", '"');
    case ChainStep::ClassBare:
        return MakeBareClassFinder();
    case ChainStep::IdDouble:
        return MakeLeadToByteFinder("id=\"", '"');
    case ChainStep::UrlDouble:
        return MakeLeadToByteFinder("url=\"", '"');
    case ChainStep::HrefDouble:
        return MakeLeadToByteFinder("href=\"", '"');
    case ChainStep::TargetDouble:
        return MakeLeadToByteFinder("target=\"", '"');
    case ChainStep::RelDouble:
        return MakeLeadToByteFinder("rel=\"", '"');
    case ChainStep::EmptyElement:
        return MakeEmptyElementFinder();
    case ChainStep::Comment:
        return MakeCommentFinder();
    case ChainStep::ScriptOrStyle:
        return MakeScriptOrStyleFinder();
    case ChainStep::AnyTag:
        return MakeAnyTagFinder();
    case ChainStep::KeepTags:
        return MakeKeepTagsFinder(flags);
    case ChainStep::WorkerScripts:
        return MakeWorkerBlockFinder("script");
    case ChainStep::WorkerStyles:
        return MakeWorkerBlockFinder("style");
    case ChainStep::LinkA:
        return MakeLinkFinder('a');
    case ChainStep::LinkZ:
        return MakeLinkFinder('z');
    }
    // Reached only for a value outside the listed steps, since every case returns.
    return nullptr;
}

std::uint64_t StepWork(std::size_t size)
{
    // The cast comes before the multiplication, so the product is computed in 64 bits. For
    // example, 1,000 bytes gives 256,000 + 16,777,216 = 17,033,216.
    return 256 * static_cast<std::uint64_t>(size) + (std::uint64_t{1} << 24);
}

} // namespace extract

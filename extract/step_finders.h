#pragma once
// The finders of the chain's steps, one per pattern (made by MakeFinder), and the parts they
// share. Internal to the chain.
#include "extract/chain_patterns.h"

#include <memory>
#include <string>
#include <string_view>

namespace extract {

// Where a byte, a set of bytes or a text next stands at or after a position. Within a pass the
// positions asked about only grow, so each answer is searched for once: an attempt that would
// read to the end of the text for it costs nothing the second time.
template <typename Search>
class NextPlace {
public:
    explicit NextPlace(Search search) : search_(std::move(search)) {}
    std::size_t operator()(const LiveText& t, std::size_t x)
    {
        if (!(valid_ && x >= from_ && x <= at_)) {
            from_ = x;
            at_ = search_(t, x);
            valid_ = true;
        }
        return at_;
    }
    void Reset() { valid_ = false; }

protected:
    Search search_;

private:
    bool valid_ = false;
    std::size_t from_ = 0, at_ = 0;
};

struct ByteSearch {
    unsigned char byte;
    std::size_t operator()(const LiveText& t, std::size_t x) const { return t.Find(byte, x); }
};
struct SetSearch {
    ByteSet set;
    std::size_t operator()(const LiveText& t, std::size_t x) const { return t.FindAny(set, x); }
};
struct TextSearch {
    std::string what;
    bool caseless;
    std::size_t operator()(const LiveText& t, std::size_t x) const
    {
        return caseless ? t.FindNoCase(what, x) : t.FindText(what, x);
    }
};

class NextByte : public NextPlace<ByteSearch> {
public:
    explicit NextByte(unsigned char c) : NextPlace({c}) {}
};
class NextOfSet : public NextPlace<SetSearch> {
public:
    explicit NextOfSet(std::string_view bytes) : NextPlace({ByteSet(bytes)}) {}
};
class NextText : public NextPlace<TextSearch> {
public:
    NextText(std::string what, bool caseless) : NextPlace({std::move(what), caseless}) {}
    const std::string& What() const { return search_.what; }
};

// The last place before s where `what` stands whole (ending at or before s), or LiveText::npos.
inline std::size_t LastWholeBefore(const LiveText& t, std::string_view what, bool caseless, std::size_t s,
                                   std::size_t floor)
{
    for (std::size_t x = t.RFind(static_cast<unsigned char>(what[0]), s, floor); x != LiveText::npos;
         x = t.RFind(static_cast<unsigned char>(what[0]), x, floor)) {
        const std::size_t end = caseless ? t.MatchNoCase(x, what) : t.Match(x, what);
        if (end != LiveText::npos && end <= s)
            return x;
    }
    return LiveText::npos;
}

// `count` live positions before x, or floor when x is LiveText::npos.
inline std::size_t BackFrom(const LiveText& t, std::size_t x, std::size_t count, std::size_t floor)
{
    return x == LiveText::npos ? floor : t.Back(x, count, floor);
}

// A step none of whose attempts reads past the first ">" behind its start.
class WithinTagFinder : public StepFinder {
public:
    void Prepare(const LiveText&) override { nextGt_.Reset(); }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        const std::size_t gt = t.RFind('>', s, floor);
        return gt == LiveText::npos ? floor : gt;
    }

protected:
    NextByte nextGt_{'>'};
};

std::unique_ptr<StepFinder> MakeAttributesFinder();
std::unique_ptr<StepFinder> MakeStyleSingleFinder();
std::unique_ptr<StepFinder> MakeBareClassFinder();
std::unique_ptr<StepFinder> MakeLeadToByteFinder(std::string lead, unsigned char stop);

std::unique_ptr<StepFinder> MakeWorkerBlockFinder(std::string_view name);
std::unique_ptr<StepFinder> MakeScriptsFinder();
std::unique_ptr<StepFinder> MakeHeadFinder();
std::unique_ptr<StepFinder> MakeElementTagsFinder(StepFlags flags);
std::unique_ptr<StepFinder> MakeEmptyElementFinder();
std::unique_ptr<StepFinder> MakeCommentFinder();
std::unique_ptr<StepFinder> MakeScriptOrStyleFinder();
std::unique_ptr<StepFinder> MakeKeepTagsFinder(StepFlags flags);
std::unique_ptr<StepFinder> MakeLinkFinder(char name);

std::unique_ptr<StepFinder> MakeAnyTagFinder();

} // namespace extract

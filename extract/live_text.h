#pragma once
// A text that removal passes take spans out of without moving the rest: removed spans become
// holes that every search steps over, and the text is compacted in place once enough of it is
// holes. Positions are indices into the buffer; a live position is one outside every hole.
// Repeated passes over deeply nested markup then cost what they look at, not the whole text
// each time. Searches add the bytes they cover to `work`, which the callers budget.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace extract {

struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
};

struct ByteSet {
    bool has[256] = {};
    // The members when there are at most three (count 0 otherwise), for comparing many at once.
    unsigned char few[3] = {};
    int count = 0;
    constexpr ByteSet() = default;
    constexpr explicit ByteSet(std::string_view bytes)
    {
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (!has[b] && count >= 0 && count < 3)
                few[count++] = b;
            else if (!has[b])
                count = -1;
            has[b] = true;
        }
        if (count < 0)
            count = 0;
    }
    constexpr bool operator()(unsigned char c) const { return has[c]; }
    ByteSet Complement() const
    {
        ByteSet s;
        for (int i = 0; i < 256; ++i)
            s.has[i] = !has[i];
        return s;
    }
};

// The blanks of \s: space, TAB, LF, VT, FF, CR.
inline constexpr ByteSet kBlanks{" \t\n\v\f\r"};

class LiveText {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit LiveText(std::string& text) : text_(text) {}

    std::size_t End() const { return text_.size(); }
    bool HasHoles() const { return !holes_.empty(); }
    unsigned char At(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }
    // i when it is live, else the first live position behind the hole holding it.
    std::size_t Live(std::size_t i) const;
    std::size_t Next(std::size_t i) const { return Live(i + 1); }
    // `count` live positions back from i, not below floor.
    std::size_t Back(std::size_t i, std::size_t count, std::size_t floor) const;

    // Forward searches from `from` (any position): the first live position found, or End().
    // With a limit, only positions before it are looked at (a start found there may run on).
    std::size_t Find(unsigned char c, std::size_t from, std::size_t limit = npos) const;
    std::size_t FindAny(const ByteSet& set, std::size_t from, std::size_t limit = npos) const;
    std::size_t Skip(const ByteSet& set, std::size_t from) const; // first byte not in the set
    std::size_t FindText(std::string_view what, std::size_t from, std::size_t limit = npos) const;
    // Backward searches over the live positions in [floor, before): the last one found, or npos.
    std::size_t RFind(unsigned char c, std::size_t before, std::size_t floor) const;
    std::size_t RFindAny(const ByteSet& set, std::size_t before, std::size_t floor) const;
    // The first position of the run of set bytes that ends right before `before` (before when none).
    std::size_t RunStart(const ByteSet& set, std::size_t before, std::size_t floor) const;

    // The live position behind `what` when it stands at live position i, or npos. The caseless
    // form takes `what` in lower case: ASCII letters in either case, and "s" also as U+017F,
    // which PCRE2 folds to it in UTF mode.
    std::size_t Match(std::size_t i, std::string_view what) const;
    std::size_t MatchNoCase(std::size_t i, std::string_view what) const;
    std::size_t FindNoCase(std::string_view what, std::size_t from) const;

    // Takes out the spans (sorted, apart, each from a live position to a live position or
    // End()); `splices` receives, once each and in order, the live positions where the text
    // was joined.
    void Remove(const std::vector<Span>& spans, std::vector<std::size_t>& splices);
    // Moves the live bytes together; `positions` (sorted live positions) follow them.
    void Compact(std::vector<std::size_t>& positions);
    // The live stretches, in order.
    std::vector<Span> LiveSpans() const;
    // Should the holes be moved out? Once they hold an eighth of the text, or the searches
    // have stepped over holes more often than a sixteenth of its bytes: moving costs what
    // the passes removed or what stepping over them cost.
    bool WorthCompacting() const { return holeBytes_ * 8 >= End() || crossings_ * 16 >= End(); }

    mutable std::uint64_t work = 0;

private:
    std::size_t FirstHoleEndingAfter(std::size_t i) const;
    template <typename Test>
    std::size_t Forward(std::size_t from, std::size_t limit, Test test) const;
    template <typename Test>
    std::size_t Backward(std::size_t before, std::size_t floor, Test test) const;

    std::string& text_;
    std::vector<Span> holes_; // sorted, apart (never touching)
    std::size_t holeBytes_ = 0;
    mutable std::size_t crossings_ = 0;
};

} // namespace extract

/*
 * Implements the hole-aware searches of LiveText: removed spans stay in the buffer as a sorted
 * list of holes, and each search walks the live stretches between them. Forward and Backward cut a
 * range into stretches and hand each to a small test lambda (memchr, a byte-set scan, a fixed
 * step), adding the bytes covered to work and counting holes crossed in crossings_. Remove merges
 * new spans into the holes and reports where the text was joined; Compact later moves the live
 * bytes together, shifts the caller's positions and clears the holes and counters. Without holes,
 * Match and FindText take direct paths over the plain buffer.
 */
#include "extract/live_text.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace extract {

namespace {

// The first occurrence of `what` (two bytes or more) in `text`, or npos: positions whose first
// and last byte agree with it are found sixteen at a time, then compared whole.
std::size_t Search(std::string_view text, std::string_view what)
{
    // The vector loop compares the m - 2 bytes between the first and last, so it needs m of two or
    // more; an empty `what` is found at 0 and a single byte by find.
    const std::size_t m = what.size();
    if (m < 2 || text.size() < m)
        return m == 0 ? 0 : (m == 1 ? text.find(what[0]) : std::string_view::npos);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(what[0]);
    const __m128i last = _mm_set1_epi8(what[m - 1]);
    // The second load reads up to i + m - 1 + 15, so the loop stops before that would pass the
    // end.
    for (; i + m - 1 + 16 <= text.size(); i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + m - 1));
        unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            // Each set bit is a candidate start whose first and last bytes agree; clearing the
            // lowest bit moves to the next candidate.
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (std::memcmp(text.data() + at + 1, what.data() + 1, m - 2) == 0)
                return at;
            mask &= mask - 1;
        }
    }
#endif
    // Starts from i on, the last few or every one without SSE2, are left to the library search.
    const std::size_t rest = text.substr(i).find(what);
    return rest == std::string_view::npos ? rest : i + rest;
}

} // namespace

std::size_t LiveText::FirstHoleEndingAfter(std::size_t i) const
{
    // Holes are sorted and apart, so their ends ascend and a binary search finds the first hole
    // whose end lies after i.
    return static_cast<std::size_t>(
        std::upper_bound(holes_.begin(), holes_.end(), i, [](std::size_t x, const Span& h) { return x < h.end; }) -
        holes_.begin());
}

std::size_t LiveText::Live(std::size_t i) const
{
    // At or past the end everything maps to End(), which stands for no live position.
    if (holes_.empty() || i >= End())
        return std::min(i, End());
    const std::size_t h = FirstHoleEndingAfter(i);
    // i lies in that hole only when the hole starts at or before it; the hole's end is live or
    // End() because holes never touch. Example: with one hole [3,5), Live(4) and Live(5) are both
    // 5.
    if (h < holes_.size() && holes_[h].start <= i)
        return holes_[h].end;
    return i;
}

// Calls test(pointer, length) on each live stretch from `from` on; test returns the offset
// found in the stretch or npos.
template <typename Test>
std::size_t LiveText::Forward(std::size_t from, std::size_t limit, Test test) const
{
    const std::size_t end = std::min(limit, End());
    std::size_t x = std::min(from, End());
    std::size_t h = holes_.empty() ? 0 : FirstHoleEndingAfter(x);
    // A start inside a hole moves to its end, and h then names the next hole, which bounds the
    // first stretch.
    if (h < holes_.size() && holes_[h].start <= x)
        x = holes_[h].end, ++h;
    while (x < end) {
        const std::size_t stop = std::min(end, h < holes_.size() ? holes_[h].start : End());
        const std::size_t at = test(text_.data() + x, stop - x);
        if (at != npos) {
            // work counts the bytes up to and including the hit, or the whole stretch plus one
            // when nothing is found.
            work += at + 1;
            return x + at;
        }
        work += stop - x + 1;
        // Reaching the limit or passing the last hole ends the search with End(), never npos.
        if (h >= holes_.size() || stop == end)
            break;
        x = holes_[h].end;
        ++h;
        // Each hole stepped over is counted for WorthCompacting.
        ++crossings_;
    }
    return End();
}

template <typename Test>
std::size_t LiveText::Backward(std::size_t before, std::size_t floor, Test test) const
{
    std::size_t y = std::min(before, End());
    // The last hole that starts before y.
    std::size_t h = static_cast<std::size_t>(
        std::lower_bound(holes_.begin(), holes_.end(), y, [](const Span& s, std::size_t v) { return s.start < v; }) -
        holes_.begin());
    while (y > floor) {
        // The bytes just before y belong to that hole, so the search jumps to the hole's start.
        if (h > 0 && holes_[h - 1].end >= y) {
            y = holes_[h - 1].start;
            --h;
            ++crossings_;
            continue;
        }
        // The stretch ends at y and starts at the previous hole's end or at floor, whichever is
        // higher.
        const std::size_t low = std::max(floor, h > 0 ? holes_[h - 1].end : 0);
        const std::size_t at = test(text_.data() + low, y - low);
        if (at != npos) {
            // Backward searches charge the bytes from the hit up to y.
            work += y - low - at;
            return low + at;
        }
        work += y - low + 1;
        y = low;
    }
    return npos;
}

std::size_t LiveText::Back(std::size_t i, std::size_t count, std::size_t floor) const
{
    std::size_t at = i;
    for (std::size_t k = 0; k < count; ++k) {
        // The test picks the last byte of the nearest stretch, the live position right before
        // `at`; when none is left above floor, floor is returned as it stands.
        const std::size_t before = Backward(at, floor, [](const char*, std::size_t n) { return n - 1; });
        if (before == npos)
            return floor;
        at = before;
    }
    return at;
}

std::size_t LiveText::Find(unsigned char c, std::size_t from, std::size_t limit) const
{
    return Forward(from, limit, [c](const char* p, std::size_t n) {
        const void* hit = std::memchr(p, c, n);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p) : npos;
    });
}

std::size_t LiveText::FindAny(const ByteSet& set, std::size_t from, std::size_t limit) const
{
    return Forward(from, limit, [&set](const char* p, std::size_t n) {
        std::size_t k = 0;
#if defined(__SSE2__)
        // Sets of up to three bytes are compared sixteen bytes at a time.
        if (set.count >= 1 && n >= 16) {
            const __m128i a = _mm_set1_epi8(static_cast<char>(set.few[0]));
            const __m128i b = _mm_set1_epi8(static_cast<char>(set.few[set.count > 1 ? 1 : 0]));
            const __m128i c = _mm_set1_epi8(static_cast<char>(set.few[set.count > 2 ? 2 : 0]));
            for (; k + 16 <= n; k += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
                const __m128i hit =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)), _mm_cmpeq_epi8(v, c));
                const int mask = _mm_movemask_epi8(hit);
                if (mask != 0)
                    return k + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
            }
        }
#endif
        // The scalar loop also finishes the bytes after the last whole block of sixteen.
        for (; k < n; ++k)
            if (set(static_cast<unsigned char>(p[k])))
                return k;
        return npos;
    });
}

std::size_t LiveText::Skip(const ByteSet& set, std::size_t from) const
{
    // With no limit, Skip yields End() when every live byte from `from` on is in the set.
    return Forward(from, npos, [&set](const char* p, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k)
            if (!set(static_cast<unsigned char>(p[k])))
                return k;
        return npos;
    });
}

std::size_t LiveText::RFind(unsigned char c, std::size_t before, std::size_t floor) const
{
    return Backward(before, floor, [c](const char* p, std::size_t n) {
        const void* hit = memrchr(p, c, n);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p) : npos;
    });
}

std::size_t LiveText::RFindAny(const ByteSet& set, std::size_t before, std::size_t floor) const
{
    return Backward(before, floor, [&set](const char* p, std::size_t n) {
        for (std::size_t k = n; k > 0; --k)
            if (set(static_cast<unsigned char>(p[k - 1])))
                return k - 1;
        return npos;
    });
}

std::size_t LiveText::RunStart(const ByteSet& set, std::size_t before, std::size_t floor) const
{
    // The run starts just after the last live byte outside the set. Example: live text "ab  " with
    // kBlanks and before 4 gives other 1, so the run starts at Next(1), 2. With no such byte the
    // run reaches down to floor.
    const std::size_t other = RFindAny(set.Complement(), before, floor);
    if (other == npos)
        return Live(floor);
    return Next(other);
}

std::size_t LiveText::Match(std::size_t i, std::string_view what) const
{
    // At or past End() only an empty `what` matches, returning i unchanged.
    if (i >= End())
        return what.empty() ? i : npos;
    if (holes_.empty()) {
        // The whole length is charged before comparing, even when the first byte differs.
        work += what.size();
        if (End() - i < what.size())
            return npos;
        const char* at = text_.data() + i;
        for (std::size_t k = 0; k < what.size(); ++k)
            if (at[k] != what[k])
                return npos;
        return i + what.size();
    }
    std::size_t j = i;
    for (const char w : what) {
        if (j >= End() || text_[j] != w)
            return npos;
        // Each byte of `what` is compared with the next live byte, so a match may run across a
        // hole that Remove joined.
        j = Next(j);
        ++work;
    }
    return j;
}

std::size_t LiveText::MatchNoCase(std::size_t i, std::string_view what) const
{
    std::size_t j = i;
    for (const char w : what) {
        ++work;
        if (j >= End())
            return npos;
        // Only ASCII letters are lowered, so `what` must be lower case; 's' also matches the bytes
        // C5 BF, each taken as its own live position.
        const auto c = static_cast<unsigned char>(platform::LowerAscii(static_cast<char>(At(j))));
        if (c == static_cast<unsigned char>(w)) {
            j = Next(j);
            continue;
        }
        if (w == 's' && c == 0xC5) {
            const std::size_t k = Next(j);
            if (k < End() && At(k) == 0xBF) {
                j = Next(k);
                continue;
            }
        }
        return npos;
    }
    return j;
}

std::size_t LiveText::FindText(std::string_view what, std::size_t from, std::size_t limit) const
{
    if (what.empty())
        return Live(from);
    if (holes_.empty()) {
        if (from >= End())
            return End();
        // A start before the limit may run past it.
        const std::size_t stop = limit >= End() ? End() : std::min(End(), limit + what.size() - 1);
        const std::size_t span = stop > from ? stop - from : 0;
        // A limit at or before `from` searches nothing and yields End().
        const std::size_t hit = limit <= from ? npos : Search(std::string_view(text_.data() + from, span), what);
        const std::size_t at = hit == npos ? End() : from + hit;
        work += (hit == npos ? span : hit) + 1;
        return at;
    }
    // With holes, Find locates the first byte under the limit and Match checks the rest across
    // holes, so only the start is held to the limit.
    for (std::size_t p = Find(static_cast<unsigned char>(what[0]), from, limit); p < End();
         p = Find(static_cast<unsigned char>(what[0]), p + 1, limit))
        if (Match(p, what) != npos)
            return p;
    return End();
}

std::size_t LiveText::FindNoCase(std::string_view what, std::size_t from) const
{
    // Every caseless text searched for starts with a byte that has no other case.
    for (std::size_t p = Find(static_cast<unsigned char>(what[0]), from); p < End();
         p = Find(static_cast<unsigned char>(what[0]), p + 1))
        if (MatchNoCase(p, what) != npos)
            return p;
    return End();
}

void LiveText::Remove(const std::vector<Span>& spans, std::vector<std::size_t>& splices)
{
    splices.clear();
    std::vector<Span> merged;
    merged.reserve(holes_.size() + spans.size());
    std::size_t a = 0, b = 0;
    // add drops empty spans and joins a span that overlaps or touches the last merged one, keeping
    // the holes sorted and apart.
    auto add = [&](Span s) {
        if (s.end <= s.start)
            return;
        if (!merged.empty() && s.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, s.end);
        else
            merged.push_back(s);
    };
    while (a < holes_.size() || b < spans.size()) {
        // Both lists are sorted by start, so one merge pass keeps the result sorted.
        if (b >= spans.size() || (a < holes_.size() && holes_[a].start < spans[b].start))
            add(holes_[a++]);
        else
            add(spans[b++]);
    }
    work += merged.size() + spans.size();
    holes_ = std::move(merged);
    // New spans may overlap old holes, so the hole bytes are recounted from the merged list.
    holeBytes_ = 0;
    for (const Span& h : holes_)
        holeBytes_ += h.end - h.start;
    for (const Span& s : spans) {
        // Each splice is the first live position after a removed span. Adjacent spans [2,4) and
        // [4,6) become one hole [2,6) and both yield 6, kept once.
        const std::size_t at = Live(s.end);
        if (splices.empty() || splices.back() != at)
            splices.push_back(at);
    }
}

std::vector<Span> LiveText::LiveSpans() const
{
    std::vector<Span> spans;
    std::size_t at = 0;
    for (const Span& h : holes_) {
        // A hole starting at 0 or right after the previous one adds no empty span.
        if (h.start > at)
            spans.push_back({at, h.start});
        at = h.end;
    }
    if (at < End())
        spans.push_back({at, End()});
    return spans;
}

void LiveText::Compact(std::vector<std::size_t>& positions)
{
    if (holes_.empty())
        return;
    // out is where live bytes go, in where the current live stretch starts, removed the hole bytes
    // passed so far, and p the next position to shift.
    std::size_t out = 0, in = 0, removed = 0, p = 0;
    for (const Span& h : holes_) {
        // Positions are sorted and live, so each before this hole's start moves down by the hole
        // bytes ahead of it.
        for (; p < positions.size() && positions[p] < h.start; ++p)
            positions[p] -= removed;
        if (h.start > in) {
            std::memmove(text_.data() + out, text_.data() + in, h.start - in);
            out += h.start - in;
        }
        removed += h.end - h.start;
        in = h.end;
    }
    for (; p < positions.size(); ++p)
        positions[p] -= removed;
    std::memmove(text_.data() + out, text_.data() + in, End() - in);
    out += End() - in;
    // work is charged with the full length before the text shrinks.
    work += End();
    text_.resize(out);
    holes_.clear();
    holeBytes_ = 0;
    // Clearing the counters makes WorthCompacting start afresh for the next passes.
    crossings_ = 0;
}

} // namespace extract

// LiveText against a model that keeps a flag per byte: every search, step back and join on
// random texts with random holes, taken out in one or two rounds (so that holes meet, touch
// and merge), and the compaction that moves the live bytes together.
#include "extract/live_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using extract::ByteSet;
using extract::LiveText;
using extract::Span;

constexpr std::size_t npos = LiveText::npos;

// Which bytes of the text are live, and the searches written out over them.
struct Model {
    std::string text;
    std::vector<bool> live;

    std::size_t End() const { return text.size(); }
    std::size_t Live(std::size_t i) const
    {
        while (i < End() && !live[i])
            ++i;
        return std::min(i, End());
    }
    // The first live position in [from, limit) whose byte passes `test`, or End().
    template <typename Test>
    std::size_t Forward(std::size_t from, std::size_t limit, Test test) const
    {
        for (std::size_t i = from; i < std::min(limit, End()); ++i)
            if (live[i] && test(static_cast<unsigned char>(text[i])))
                return i;
        return End();
    }
    // The last live position in [floor, before) whose byte passes `test`, or npos.
    template <typename Test>
    std::size_t Backward(std::size_t before, std::size_t floor, Test test) const
    {
        for (std::size_t i = std::min(before, End()); i > floor; --i)
            if (live[i - 1] && test(static_cast<unsigned char>(text[i - 1])))
                return i - 1;
        return npos;
    }
    // The first live position in [from, limit) where `what` stands, or End().
    std::size_t FindText(std::string_view what, std::size_t from, std::size_t limit, bool caseless) const
    {
        for (std::size_t i = from; i < std::min(limit, End()); ++i)
            if (live[i] && Match(i, what, caseless) != npos)
                return i;
        return End();
    }
    std::size_t Match(std::size_t i, std::string_view what, bool caseless) const
    {
        std::size_t j = i;
        for (std::size_t k = 0; k < what.size(); ++k) {
            j = Live(j);
            if (j >= End())
                return npos;
            char c = text[j];
            if (caseless && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != what[k]) {
                // U+017F folds to "s".
                if (!(caseless && what[k] == 's' && text.compare(j, 2, "\xC5\xBF") == 0))
                    return npos;
                j = Live(j + 1);
            }
            j = Live(j + 1);
        }
        return j;
    }
};

// Whole characters, so that holes never cut one (the chain removes whole characters only).
const char* const kPieces[] = {"a",  "b",  "S",  "s",        "<",        ">",        " ",
                               "\t", "ab", "<a", "\xC5\xBF", "\xC5\x85", "\xC3\xA9", "\xE2\x84\xAA"};

struct Fixture {
    Model model;
    std::vector<std::size_t> starts; // where the characters begin, and the end
};

Fixture RandomText(std::mt19937& rng)
{
    Fixture f;
    const int length = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < length; ++i) {
        f.starts.push_back(f.model.text.size());
        f.model.text += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(rng)];
    }
    f.starts.push_back(f.model.text.size());
    f.model.live.assign(f.model.text.size(), true);
    return f;
}

// Sorted spans apart from each other, each from a live character start to a live one (or the end).
std::vector<Span> RandomSpans(std::mt19937& rng, const Fixture& f)
{
    std::vector<std::size_t> liveStarts;
    for (const std::size_t s : f.starts)
        if (s == f.model.End() || f.model.live[s])
            liveStarts.push_back(s);
    std::vector<Span> spans;
    std::bernoulli_distribution open(0.25), close(0.4);
    for (std::size_t k = 0; k + 1 < liveStarts.size(); ++k) {
        if (!open(rng))
            continue;
        std::size_t e = k + 1;
        while (e + 1 < liveStarts.size() && !close(rng))
            ++e;
        spans.push_back({liveStarts[k], liveStarts[e]});
        k = e; // the next span starts behind a live character at least
    }
    return spans;
}

TEST(LiveText, SearchesStepOverHolesAsOverNothing)
{
    std::mt19937 rng(7);
    const ByteSet few("<> ");
    const ByteSet many("ab\t<>\xC5");
    for (int round = 0; round < 3000; ++round) {
        Fixture f = RandomText(rng);
        Model& m = f.model;
        std::string buffer = m.text;
        LiveText t(buffer);
        for (int cut = 0; cut < 1 + round % 2; ++cut) {
            const std::vector<Span> spans = RandomSpans(rng, f);
            std::vector<std::size_t> splices;
            t.Remove(spans, splices);
            std::vector<std::size_t> expected;
            for (const Span& s : spans)
                for (std::size_t i = s.start; i < s.end; ++i)
                    m.live[i] = false;
            for (const Span& s : spans)
                if (expected.empty() || expected.back() != m.Live(s.end))
                    expected.push_back(m.Live(s.end));
            ASSERT_EQ(splices, expected) << m.text;
        }
        const std::size_t end = m.End();
        ASSERT_EQ(t.End(), end);
        for (std::size_t from = 0; from <= end; ++from) {
            ASSERT_EQ(t.Live(from), m.Live(from)) << from;
            for (const std::size_t limit : {npos, from + 3, end}) {
                for (const unsigned char c : {'a', '<', ' ', '\xC5'}) {
                    ASSERT_EQ(t.Find(c, from, limit), m.Forward(from, limit, [c](unsigned char b) { return b == c; }));
                }
                for (const ByteSet* set : {&few, &many})
                    ASSERT_EQ(t.FindAny(*set, from, limit), m.Forward(from, limit, *set)) << from << " " << m.text;
                for (const std::string_view what : {"ab", "<a", "a", " <"})
                    ASSERT_EQ(t.FindText(what, from, limit), m.FindText(what, from, limit, false))
                        << what << " from " << from << " in " << m.text;
            }
            ASSERT_EQ(t.Skip(few, from), m.Forward(from, npos, [&](unsigned char b) { return !few(b); }));
            for (const std::string_view what : {"<as", "<s", " a"})
                ASSERT_EQ(t.FindNoCase(what, from), m.FindText(what, from, npos, true))
                    << what << " from " << from << " in " << m.text;
            if (from < end && m.live[from])
                for (const std::string_view what : {"ab", "s", "as", "<a"}) {
                    ASSERT_EQ(t.Match(from, what), m.Match(from, what, false)) << what << " at " << from;
                    ASSERT_EQ(t.MatchNoCase(from, what), m.Match(from, what, true)) << what << " at " << from;
                }
            for (std::size_t floor = 0; floor <= from; floor += 3) {
                ASSERT_EQ(t.RFind('<', from, floor), m.Backward(from, floor, [](unsigned char b) { return b == '<'; }));
                ASSERT_EQ(t.RFindAny(many, from, floor), m.Backward(from, floor, many));
                const std::size_t other = m.Backward(from, floor, [&](unsigned char b) { return !few(b); });
                ASSERT_EQ(t.RunStart(few, from, floor), other == npos ? m.Live(floor) : m.Live(other + 1))
                    << from << " " << floor << " in " << m.text;
                if (from < end && m.live[from]) {
                    std::size_t back = from;
                    for (int k = 0; k < 3; ++k) {
                        const std::size_t b = m.Backward(back, floor, [](unsigned char) { return true; });
                        back = b == npos ? floor : b;
                        ASSERT_EQ(t.Back(from, static_cast<std::size_t>(k + 1), floor), back) << from << " " << k;
                    }
                }
            }
        }

        std::vector<Span> liveSpans;
        for (std::size_t i = 0; i < end; ++i)
            if (m.live[i] && (liveSpans.empty() || liveSpans.back().end != i))
                liveSpans.push_back({i, i + 1});
            else if (m.live[i])
                liveSpans.back().end = i + 1;
        const std::vector<Span> got = t.LiveSpans();
        ASSERT_EQ(got.size(), liveSpans.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            ASSERT_TRUE(got[k].start == liveSpans[k].start && got[k].end == liveSpans[k].end) << k;

        // Compacting keeps the live bytes in order, and each position follows its byte.
        std::vector<std::size_t> positions, expected;
        std::string kept;
        for (std::size_t i = 0; i < end; ++i)
            if (m.live[i]) {
                if (i % 2 == 0) {
                    positions.push_back(i);
                    expected.push_back(kept.size());
                }
                kept += m.text[i];
            }
        t.Compact(positions);
        ASSERT_EQ(buffer, kept);
        ASSERT_EQ(positions, expected);
        ASSERT_FALSE(t.HasHoles());
    }
}

} // namespace

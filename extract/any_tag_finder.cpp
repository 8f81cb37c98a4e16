#include "extract/step_finders.h"

#include <vector>

namespace extract {
namespace {

constexpr std::size_t npos = LiveText::npos;

// <(?:[^>=]|='[^']*'|="[^"]*"|=[^'"][^\s>]*)*>. Whether the loop can reach a ">" from a
// position is worked out for every position at once, from the end backwards; a match then
// follows the one path the backtracking search takes first.
class AnyTagFinder : public StepFinder {
public:
    void Prepare(const LiveText&) override { haveBits_ = false; }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.Find('<', from, before); p < before && p < t.End(); p = t.Find('<', t.Next(p), before)) {
            // First the path that takes every loop as far as it goes: when it reaches ">" it
            // is the backtracking search's own. Only after one that fails are the positions
            // that reach ">" worked out, once for the pass.
            std::size_t end = haveBits_ ? npos : Follow(t, t.Next(p), false);
            if (end == npos) {
                if (!haveBits_)
                    ComputeBits(t);
                if (Ok(t.Next(p)))
                    end = Follow(t, t.Next(p), true);
            }
            if (end != npos) {
                m = {p, end};
                return true;
            }
        }
        return false;
    }

private:
    void ComputeBits(const LiveText& t)
    {
        haveBits_ = true;
        ok_.assign(t.End() / 64 + 1, 0);
        struct Char {
            std::size_t at = npos;
            unsigned char byte = 0;
            bool reach = false; // some position from here to the end of the run can reach ">"
        };
        Char x, j; // the next two character starts
        bool okNext = false;
        std::size_t single[2] = {npos, npos}, dbl[2] = {npos, npos};
        const std::vector<Span> spans = t.LiveSpans();
        for (auto s = spans.rbegin(); s != spans.rend(); ++s) {
            for (std::size_t y = s->end; y-- > s->start;) {
                const unsigned char c = t.At(y);
                if ((c & 0xC0) == 0x80) { // inside a character
                    Set(y, okNext);
                    continue;
                }
                bool ok = okNext;
                if (c == '>') {
                    ok = true;
                } else if (c == '=') {
                    if (x.at == npos) {
                        ok = false;
                    } else if (x.byte == '\'' || x.byte == '"') {
                        const std::size_t close = x.byte == '\'' ? single[1] : dbl[1];
                        ok = close != npos && Ok(t.Next(close));
                    } else {
                        ok = j.reach;
                    }
                }
                const bool runChar = c != '>' && !kBlanks(c);
                const bool reach = runChar ? (ok || x.reach) : ok;
                Set(y, ok);
                if (c == '\'')
                    single[1] = single[0], single[0] = y;
                else if (c == '"')
                    dbl[1] = dbl[0], dbl[0] = y;
                j = x;
                x = {y, c, reach};
                okNext = ok;
            }
        }
        t.work += t.End();
    }
    bool Ok(std::size_t i) const { return (ok_[i / 64] >> (i % 64)) & 1; }
    void Set(std::size_t i, bool v)
    {
        if (v)
            ok_[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    // The end of the match whose loop starts at i, or npos. With `bits` (and Ok(i)), the
    // greedy runs give back to where ">" is reached; without, each run is taken whole.
    std::size_t Follow(const LiveText& t, std::size_t i, bool bits) const
    {
        static const ByteSet special("=>");
        static const ByteSet run = [] {
            ByteSet s = kBlanks.Complement();
            s.has[static_cast<unsigned char>('>')] = false;
            s.count = 0;
            return s;
        }();
        for (;;) {
            const std::size_t at = t.FindAny(special, i);
            if (at >= t.End())
                return npos;
            if (t.At(at) == '>')
                return t.Next(at);
            const std::size_t x = t.Next(at);
            if (x >= t.End())
                return npos;
            const unsigned char cx = t.At(x);
            if (cx == '\'' || cx == '"') {
                const std::size_t close = t.Find(cx, t.Next(x));
                if (close >= t.End())
                    return npos;
                i = t.Next(close);
                continue;
            }
            std::size_t j = t.Next(x);
            while (j < t.End() && (t.At(j) & 0xC0) == 0x80)
                j = t.Next(j);
            const std::size_t k = t.Skip(run, j);
            if (!bits || (k < t.End() && Ok(k))) {
                i = k;
                continue;
            }
            // The greedy run gives back up to the last "=" from which ">" is reached.
            std::size_t e = t.RFind('=', k, j);
            while (e != npos && !Ok(e))
                e = t.RFind('=', e, j);
            if (e == npos)
                return npos;
            i = e;
        }
    }

    std::vector<std::uint64_t> ok_;
    bool haveBits_ = false;
};

} // namespace

std::unique_ptr<StepFinder> MakeAnyTagFinder()
{
    return std::make_unique<AnyTagFinder>();
}

} // namespace extract

#include "extract/chain_patterns.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace extract {
namespace {

constexpr std::size_t npos = LiveText::npos;

// Where a byte, a set of bytes or a text next stands at or after a position. Within a pass the
// positions asked about only grow, so each answer is searched for once: an attempt that would
// read to the end of the text for it costs nothing the second time.
class NextByte {
public:
    explicit NextByte(unsigned char c) : c_(c) {}
    std::size_t operator()(const LiveText& t, std::size_t x)
    {
        if (!(valid_ && x >= from_ && x <= at_)) {
            from_ = x;
            at_ = t.Find(c_, x);
            valid_ = true;
        }
        return at_;
    }
    void Reset() { valid_ = false; }

private:
    unsigned char c_;
    bool valid_ = false;
    std::size_t from_ = 0, at_ = 0;
};

class NextOfSet {
public:
    explicit NextOfSet(std::string_view bytes) : set_(bytes) {}
    std::size_t operator()(const LiveText& t, std::size_t x)
    {
        if (!(valid_ && x >= from_ && x <= at_)) {
            from_ = x;
            at_ = t.FindAny(set_, x);
            valid_ = true;
        }
        return at_;
    }
    void Reset() { valid_ = false; }

private:
    ByteSet set_;
    bool valid_ = false;
    std::size_t from_ = 0, at_ = 0;
};

class NextText {
public:
    NextText(std::string what, bool caseless) : what_(std::move(what)), caseless_(caseless) {}
    std::size_t operator()(const LiveText& t, std::size_t x)
    {
        if (!(valid_ && x >= from_ && x <= at_)) {
            from_ = x;
            at_ = caseless_ ? t.FindNoCase(what_, x) : t.FindText(what_, x);
            valid_ = true;
        }
        return at_;
    }
    void Reset() { valid_ = false; }
    const std::string& What() const { return what_; }

private:
    std::string what_;
    bool caseless_;
    bool valid_ = false;
    std::size_t from_ = 0, at_ = 0;
};

// The last place before s where `what` stands whole (ending at or before s), or npos.
std::size_t LastWholeBefore(const LiveText& t, std::string_view what, bool caseless, std::size_t s,
                            std::size_t floor)
{
    for (std::size_t x = t.RFind(static_cast<unsigned char>(what[0]), s, floor); x != npos;
         x = t.RFind(static_cast<unsigned char>(what[0]), x, floor)) {
        const std::size_t end = caseless ? t.MatchNoCase(x, what) : t.Match(x, what);
        if (end != npos && end <= s)
            return x;
    }
    return npos;
}

// `count` live positions before x, or floor when x is npos.
std::size_t BackFrom(const LiveText& t, std::size_t x, std::size_t count, std::size_t floor)
{
    return x == npos ? floor : t.Back(x, count, floor);
}

// The page worker's steps: "<name" not followed by a word character, up to the first closing
// tag behind it.
class WorkerBlockFinder : public StepFinder {
public:
    explicit WorkerBlockFinder(std::string_view name)
        : open_("<" + std::string(name)), close_("</" + std::string(name) + ">"), nextClose_(close_, false)
    {
    }
    void Prepare(const LiveText&) override { nextClose_.Reset(); }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.FindText(open_, from, before); p < before && p < t.End(); p = t.FindText(open_, t.Next(p), before)) {
            const std::size_t q = t.Match(p, open_);
            if (q < t.End() && IsWordByte(t.At(q)))
                continue;
            const std::size_t c = nextClose_(t, q);
            if (c >= t.End())
                return false;
            m = {p, t.Match(c, close_)};
            return true;
        }
        return false;
    }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        return BackFrom(t, LastWholeBefore(t, close_, false, s, floor), open_.size() + 1, floor);
    }

private:
    std::string open_, close_;
    NextText nextClose_;
};

// (\<script)\s*[^\>]*\>([^\<]*\<\/script>): the tag up to its first ">", then no "<" up to
// the closing tag.
class ScriptsFinder : public StepFinder {
public:
    void Prepare(const LiveText&) override
    {
        nextGt_.Reset();
        nextLt_.Reset();
    }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.FindText("<script", from, before); p < before && p < t.End();
             p = t.FindText("<script", t.Next(p), before)) {
            const std::size_t g = nextGt_(t, t.Match(p, "<script"));
            if (g >= t.End())
                return false;
            const std::size_t h = nextLt_(t, t.Next(g));
            const std::size_t end = h < t.End() ? t.Match(h, "</script>") : npos;
            if (end != npos) {
                m = {p, end};
                return true;
            }
        }
        return false;
    }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        // An attempt whose tag ends before the last "<" that has room for a closing tag
        // before s reads no further than that closing tag.
        const std::size_t room = t.Back(s, 9, floor);
        const std::size_t lt = room > floor ? t.RFind('<', t.Next(room), floor) : npos;
        const std::size_t gt = lt == npos ? npos : t.RFind('>', lt, floor);
        return BackFrom(t, gt, 8, floor);
    }

private:
    NextByte nextGt_{'>'}, nextLt_{'<'};
};

// A literal lead, then everything up to the first `stop` byte behind it: <!DOCTYPE[^>]*> and
// the double-quoted attributes, name="[^"]*".
class LeadToByteFinder : public StepFinder {
public:
    LeadToByteFinder(std::string lead, unsigned char stop) : lead_(std::move(lead)), stop_(stop), next_(stop) {}
    void Prepare(const LiveText&) override { next_.Reset(); }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        const std::size_t p = t.FindText(lead_, from, before);
        if (p >= before || p >= t.End())
            return false;
        const std::size_t g = next_(t, t.Match(p, lead_));
        if (g >= t.End())
            return false;
        m = {p, t.Next(g)};
        return true;
    }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        return BackFrom(t, t.RFind(stop_, s, floor), lead_.size() + 1, floor);
    }

private:
    std::string lead_;
    unsigned char stop_;
    NextByte next_;
};

// \<head.+\/head\>: from the first "<head" to the last "/head>" behind it; one match at most.
class HeadFinder : public StepFinder {
public:
    void Prepare(const LiveText& t) override { last_ = LastWholeBefore(t, "/head>", false, t.End(), 0); }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        const std::size_t p = t.FindText("<head", from, before);
        if (p >= before || p >= t.End() || last_ == npos)
            return false;
        if (last_ <= t.Match(p, "<head"))
            return false;
        m = {p, t.Match(last_, "/head>")};
        return true;
    }

private:
    std::size_t last_ = npos;
};

// A step none of whose attempts reads past the first ">" behind its start.
class WithinTagFinder : public StepFinder {
public:
    void Prepare(const LiveText&) override { nextGt_.Reset(); }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        const std::size_t gt = t.RFind('>', s, floor);
        return gt == npos ? floor : gt;
    }

protected:
    NextByte nextGt_{'>'};
};

// <(|\/)(names)(\s+.*?)?\/?>: a listed name behind "<" or "</", then blanks and the rest of
// the tag, or "/>" or ">" at once.
class ElementTagsFinder : public WithinTagFinder {
public:
    explicit ElementTagsFinder(StepFlags f)
        : names_{"script", "object", "applet", "embbed", "frameset", "iframe", "form", "textarea", "input", "button",
                 "ins", "time"}
    {
        if (!f.keepImages)
            names_.emplace_back("img");
        if (!f.keepLinks)
            names_.emplace_back("a");
        for (const std::string& n : names_)
            firsts_.has[static_cast<unsigned char>(n[0])] = true;
    }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.Find('<', from, before); p < before && p < t.End(); p = t.Find('<', t.Next(p), before)) {
            std::size_t at = t.Next(p);
            if (at < t.End() && t.At(at) == '/')
                at = t.Next(at);
            if (at >= t.End() || !firsts_(t.At(at)))
                continue;
            for (const std::string& name : names_) {
                const std::size_t e = t.Match(at, name);
                if (e == npos || e >= t.End())
                    continue;
                const unsigned char c = t.At(e);
                if (Blanks()(c)) {
                    const std::size_t g = nextGt_(t, e);
                    if (g >= t.End())
                        return false; // no ">" left: nothing behind can match
                    m = {p, t.Next(g)};
                    return true;
                }
                if (c == '>') {
                    m = {p, t.Next(e)};
                    return true;
                }
                if (c == '/') {
                    const std::size_t f = t.Next(e);
                    if (f < t.End() && t.At(f) == '>') {
                        m = {p, t.Next(f)};
                        return true;
                    }
                }
            }
        }
        return false;
    }
private:
    std::vector<std::string> names_;
    ByteSet firsts_;
};

// style='[^"]*': up to the last single quote before the next double quote.
class StyleSingleFinder : public StepFinder {
public:
    void Prepare(const LiveText&) override
    {
        nextDouble_.Reset();
        double_ = npos;
    }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.FindText("style='", from, before); p < before && p < t.End();
             p = t.FindText("style='", t.Next(p), before)) {
            const std::size_t q = t.Match(p, "style='");
            const std::size_t d = nextDouble_(t, q);
            // One search back per double quote: attempts before the same one share it.
            if (d != double_ || (lastSingle_ == npos && q < scannedFrom_)) {
                double_ = d;
                scannedFrom_ = q;
                lastSingle_ = t.RFind('\'', d, q);
            }
            if (lastSingle_ != npos && lastSingle_ >= q) {
                m = {p, t.Next(lastSingle_)};
                return true;
            }
        }
        return false;
    }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        return BackFrom(t, t.RFind('"', s, floor), 8, floor);
    }

private:
    NextByte nextDouble_{'"'};
    std::size_t double_ = npos, scannedFrom_ = 0, lastSingle_ = npos;
};

// \s+class=[^ >]*: a run of blanks, the name, then up to a space or ">". A whole pass over a
// text without holes looks for the name and then back for its blanks.
class BareClassFinder : public WithinTagFinder {
public:
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        if (before >= t.End() && !t.HasHoles()) {
            for (std::size_t at = t.FindText("class=", from); at < t.End(); at = t.FindText("class=", at + 1)) {
                if (at == 0 || at - 1 < from || !Blanks()(t.At(at - 1)))
                    continue;
                m = {t.RunStart(Blanks(), at, from), t.FindAny(stops_, at + 6)};
                return true;
            }
            return false;
        }
        for (std::size_t p = t.FindAny(Blanks(), from, before); p < before && p < t.End();) {
            const std::size_t w = t.Skip(Blanks(), p);
            const std::size_t e = t.Match(w, "class=");
            if (e != npos) {
                m = {p, t.FindAny(stops_, e)};
                return true;
            }
            p = t.FindAny(Blanks(), w, before);
        }
        return false;
    }
private:
    ByteSet stops_{" >"};
};

// <[^/>]+>[ \n\r\t]*</[^>]+>: an opening tag, blanks, any closing tag.
class EmptyElementFinder : public StepFinder {
public:
    void Prepare(const LiveText&) override
    {
        nextSlashOrGt_.Reset();
        nextGt_.Reset();
    }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.Find('<', from, before); p < before && p < t.End();) {
            const std::size_t g = nextSlashOrGt_(t, t.Next(p));
            if (g >= t.End())
                return false;
            if (t.At(g) == '>' && g != t.Next(p)) {
                const std::size_t x = t.Match(t.Skip(blanks_, t.Next(g)), "</");
                if (x != npos && x < t.End() && t.At(x) != '>') {
                    const std::size_t h = nextGt_(t, x);
                    if (h >= t.End())
                        return false;
                    m = {p, t.Next(h)};
                    return true;
                }
            }
            // Every "<" before g reaches the same g and fails alike.
            p = t.Find('<', std::max(g, t.Next(p)), before);
        }
        return false;
    }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        // Attempts whose tag name ends before the last ">" before s read up to it at most.
        const std::size_t gt = t.RFind('>', s, floor);
        const std::size_t stop = gt == npos ? npos : t.RFindAny(slashOrGt_, gt, floor);
        return stop == npos ? floor : stop;
    }

private:
    ByteSet blanks_{" \n\r\t"};
    ByteSet slashOrGt_{"/>"};
    NextOfSet nextSlashOrGt_{"/>"};
    NextByte nextGt_{'>'};
};

// <!--[^>]*-->: the first ">" behind the opening must end "-->".
class CommentFinder : public StepFinder {
public:
    void Prepare(const LiveText&) override { nextGt_.Reset(); }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.FindText("<!--", from, before); p < before && p < t.End();
             p = t.FindText("<!--", t.Next(p), before)) {
            const std::size_t x = t.Match(p, "<!--");
            const std::size_t g = nextGt_(t, x);
            if (g >= t.End())
                return false;
            const std::size_t y = t.Back(g, 2, x);
            if (y < g && t.At(y) == '-' && t.Next(y) < g && t.At(t.Next(y)) == '-' && t.Next(t.Next(y)) == g) {
                m = {p, t.Next(g)};
                return true;
            }
        }
        return false;
    }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        return BackFrom(t, t.RFind('>', s, floor), 5, floor);
    }

private:
    NextByte nextGt_{'>'};
};

// (?iU)<(script|style)>.*</\1>: caseless, up to the nearest closing tag of the same name.
class ScriptOrStyleFinder : public StepFinder {
public:
    void Prepare(const LiveText&) override
    {
        for (NextText& n : close_)
            n.Reset();
    }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.Find('<', from, before); p < before && p < t.End(); p = t.Find('<', t.Next(p), before)) {
            const std::size_t a = t.Next(p);
            if (a >= t.End() || !(t.At(a) == 's' || t.At(a) == 'S' || t.At(a) == 0xC5))
                continue;
            for (std::size_t k = 0; k < 2; ++k) {
                const std::size_t e = t.MatchNoCase(a, kNames[k]);
                if (e == npos || e >= t.End() || t.At(e) != '>')
                    continue;
                const std::size_t c = close_[k](t, t.Next(e));
                if (c < t.End()) {
                    m = {p, t.MatchNoCase(c, close_[k].What())};
                    return true;
                }
            }
        }
        return false;
    }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        std::size_t reach = s;
        for (std::size_t k = 0; k < 2; ++k)
            reach = std::min(reach, BackFrom(t, LastWholeBefore(t, close_[k].What(), true, s, floor), 12, floor));
        return reach;
    }

private:
    static constexpr std::string_view kNames[2] = {"script", "style"};
    std::array<NextText, 2> close_{NextText("</script>", true), NextText("</style>", true)};
};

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
                const bool runChar = c != '>' && !Blanks()(c);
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
            ByteSet s = Blanks().Complement();
            s.has['>'] = false;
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

// The keep pattern: "<" or "</", a word that does not begin with a kept name, up to ">".
class KeepTagsFinder : public WithinTagFinder {
public:
    explicit KeepTagsFinder(StepFlags f)
        : kept_{"h1", "h2", "h3", "h4", "h5", "h6", "h7", "h8", "p", "ul", "ol", "li", "b", "strong", "em", "i",
                "blockquote"}
    {
        if (f.keepImages)
            kept_.emplace_back("img");
        if (f.keepLinks)
            kept_.emplace_back("z");
        if (f.keepTables)
            for (const char* n : {"table", "tbody", "tr", "td", "th"})
                kept_.emplace_back(n);
    }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.Find('<', from, before); p < before && p < t.End(); p = t.Find('<', t.Next(p), before)) {
            std::size_t a = t.Next(p);
            if (a < t.End() && t.At(a) == '/')
                a = t.Next(a);
            if (a >= t.End() || !IsWordByte(t.At(a)) || Kept(t, a))
                continue;
            const std::size_t g = nextGt_(t, t.Skip(word_, a));
            if (g >= t.End())
                return false;
            m = {p, t.Next(g)};
            return true;
        }
        return false;
    }
private:
    bool Kept(const LiveText& t, std::size_t a) const
    {
        const unsigned char c = t.At(a);
        if (c == 'p' || c == 'b' || c == 'i') // "p", "b", "i" alone cover every name that begins so
            return true;
        return std::any_of(kept_.begin(), kept_.end(),
                           [&](const std::string& n) { return n[0] == c && t.Match(a, n) != npos; });
    }
    static ByteSet WordBytes()
    {
        ByteSet s;
        for (int c = 0; c < 256; ++c)
            s.has[c] = IsWordByte(static_cast<unsigned char>(c));
        s.count = 0;
        return s;
    }

    std::vector<std::string> kept_;
    ByteSet word_ = WordBytes();
};

// The attribute step: its alternatives begin with blanks, "<" or "&". Blanks are everywhere in
// a page, so on a text without holes the blank alternatives are found from the "=" that ends
// each of their names instead, looking back over the name and the blanks in front of it.
class AttributesFinder : public StepFinder {
public:
    void Prepare(const LiveText&) override
    {
        nextGt_.Reset();
        nextGtAfterLt_.Reset();
        nextSingle_.Reset();
        nextLt_.Reset();
        nextAmp_.Reset();
        byEquals_ = {};
    }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        if (t.HasHoles() || before < t.End())
            return FindByStarts(t, from, before, m);
        // The first blank alternative at or after `from`, and the first "<" or "&" one.
        if (!(byEquals_.valid && byEquals_.from <= from && (byEquals_.start == npos || from < byEquals_.nameAt)))
            byEquals_ = ByEquals(t, from);
        const std::size_t blankStart = byEquals_.start == npos ? npos : std::max(byEquals_.start, from);
        for (std::size_t p = std::min(nextLt_(t, from), nextAmp_(t, from)); p < blankStart && p < t.End();
             p = std::min(nextLt_(t, p + 1), nextAmp_(t, p + 1))) {
            const std::size_t end = t.At(p) == '<' ? AfterLt(t, p) : t.Match(p, "&nbsp;");
            if (end != npos) {
                m = {p, end};
                return true;
            }
        }
        if (blankStart >= t.End())
            return false;
        m = {blankStart, byEquals_.end};
        return true;
    }
    std::size_t ReachBack(const LiveText& t, std::size_t s, std::size_t floor) override
    {
        // Only the single-quoted style reads past a ">": back to the start of the blanks in
        // front of "style=" and its quotes, for the last quotes before s, or for a name that
        // runs across s.
        const std::size_t gt = t.RFind('>', s, floor);
        std::size_t reach = BackFrom(t, gt, 8, floor);
        reach = std::min(reach, t.RunStart(Blanks(), t.Back(s, 8, floor), floor));
        const std::size_t q = t.RFind('\'', s, floor);
        if (q != npos) {
            const std::size_t quotes = t.RunStart(single_, t.Next(q), floor);
            const std::size_t name = t.Back(quotes, 6, floor);
            reach = std::min(reach, t.RunStart(Blanks(), name, floor));
        }
        return reach;
    }

private:
    struct BlankMatch {
        bool valid = false;
        std::size_t from = 0;
        std::size_t start = npos; // the run of blanks in front of the name; npos: none left
        std::size_t nameAt = 0;
        std::size_t end = 0;
    };

    // The first blank alternative that matches at or after `from` (no holes).
    BlankMatch ByEquals(const LiveText& t, std::size_t from)
    {
        BlankMatch b;
        b.valid = true;
        b.from = from;
        for (std::size_t q = t.Find('=', from); q < t.End(); q = t.Find('=', q + 1)) {
            for (const std::string_view name : kNames) {
                if (q + 1 < from + name.size() + 1)
                    continue; // the name and one blank must lie at or after `from`
                const std::size_t at = q + 1 - name.size();
                if (t.Match(at, name) == npos || !Blanks()(t.At(at - 1)))
                    continue;
                const std::size_t end = AfterBlanks(t, at);
                if (end == npos)
                    continue;
                b.start = t.RunStart(Blanks(), at, from);
                b.nameAt = at;
                b.end = end;
                return b;
            }
        }
        return b;
    }

    // On a text with holes: every start tried in turn.
    bool FindByStarts(const LiveText& t, std::size_t from, std::size_t before, Span& m)
    {
        for (std::size_t p = t.FindAny(leads_, from, before); p < before && p < t.End();) {
            const unsigned char c = t.At(p);
            if (Blanks()(c)) {
                // Every start in a run of blanks reaches the same end of the run.
                const std::size_t w = t.Skip(Blanks(), p);
                const std::size_t end = AfterBlanks(t, w);
                if (end != npos) {
                    m = {p, end};
                    return true;
                }
                p = t.FindAny(leads_, w, before);
                continue;
            }
            const std::size_t end = c == '<' ? AfterLt(t, p) : t.Match(p, "&nbsp;");
            if (end != npos) {
                m = {p, end};
                return true;
            }
            p = t.FindAny(leads_, t.Next(p), before);
        }
        return false;
    }

    std::size_t AfterBlanks(const LiveText& t, std::size_t w)
    {
        if (w >= t.End() || !nameFirsts_(t.At(w)))
            return npos;
        std::size_t e = t.Match(w, "class=");
        if (e != npos)
            return nextGt_(t, e);
        for (const char* name : {"align=", "width=", "valign=", "border=", "cellpadding=", "cellspacing="}) {
            e = t.Match(w, name);
            if (e != npos)
                return t.FindAny(spaceOrGt_, e);
        }
        e = t.Match(w, "style=");
        if (e == npos)
            return npos;
        const std::size_t r = t.Skip(single_, e);
        if (r == e)
            return npos;
        const std::size_t q = nextSingle_(t, r);
        if (q < t.End())
            return t.Next(q);
        // No closing quote: the run gives its last quote back to close itself.
        return t.Next(e) < r ? r : npos;
    }
    std::size_t AfterLt(const LiveText& t, std::size_t p)
    {
        std::size_t a = t.Next(p);
        if (a < t.End() && t.At(a) == '/')
            a = t.Next(a);
        const std::size_t e = t.Match(a, "spa");
        if (e != npos) {
            const std::size_t n = t.Skip(letterN_, e);
            const std::size_t b = n != e ? t.Skip(Blanks(), n) : n;
            if (b != n) {
                const std::size_t g = nextGtAfterLt_(t, b);
                if (g < t.End())
                    return t.Next(g);
            }
        }
        std::size_t end = t.Match(p, "</span>");
        if (end == npos)
            end = t.Match(p, "<p></p>");
        return end;
    }

    static constexpr std::string_view kNames[] = {"class=",  "align=",       "width=",      "valign=",
                                                  "style=",  "border=",      "cellpadding=", "cellspacing="};
    ByteSet leads_{" \t\n\v\f\r<&"};
    ByteSet spaceOrGt_{" >"};
    ByteSet nameFirsts_{"cawvbs"};
    ByteSet single_{"'"};
    ByteSet letterN_{"n"};
    // The blank and the "<" alternatives are searched ahead of each other: each keeps its own.
    NextByte nextGt_{'>'}, nextGtAfterLt_{'>'};
    NextByte nextSingle_{'\''};
    NextByte nextLt_{'<'}, nextAmp_{'&'};
    BlankMatch byEquals_;
};

// <a *href(.*?)<\/a>, caseless: "<", the name, spaces, "href", up to the first closing tag.
class LinkFinder : public StepFinder {
public:
    explicit LinkFinder(char name) : name_(name), close_(std::string("</") + name + ">", true) {}
    void Prepare(const LiveText&) override { close_.Reset(); }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.Find('<', from, before); p < before && p < t.End(); p = t.Find('<', t.Next(p), before)) {
            const std::size_t a = t.Next(p);
            if (a >= t.End() || (t.At(a) | 0x20) != name_)
                continue;
            const std::size_t e = t.MatchNoCase(t.Skip(space_, t.Next(a)), "href");
            if (e == npos)
                continue;
            const std::size_t c = close_(t, e);
            if (c >= t.End())
                return false;
            m = {p, t.MatchNoCase(c, close_.What())};
            return true;
        }
        return false;
    }

private:
    unsigned char name_;
    NextText close_;
    ByteSet space_{" "};
};

} // namespace

std::unique_ptr<StepFinder> MakeFinder(ChainStep step, StepFlags flags)
{
    switch (step) {
    case ChainStep::Attributes: return std::make_unique<AttributesFinder>();
    case ChainStep::Scripts: return std::make_unique<ScriptsFinder>();
    case ChainStep::Doctype: return std::make_unique<LeadToByteFinder>("<!DOCTYPE", '>');
    case ChainStep::Head: return std::make_unique<HeadFinder>();
    case ChainStep::ElementTags: return std::make_unique<ElementTagsFinder>(flags);
    case ChainStep::StyleDouble: return std::make_unique<LeadToByteFinder>("style=\"", '"');
    case ChainStep::StyleSingle: return std::make_unique<StyleSingleFinder>();
    case ChainStep::ClassDouble: return std::make_unique<LeadToByteFinder>("class=\"", '"');
    case ChainStep::ClassBare: return std::make_unique<BareClassFinder>();
    case ChainStep::IdDouble: return std::make_unique<LeadToByteFinder>("id=\"", '"');
    case ChainStep::UrlDouble: return std::make_unique<LeadToByteFinder>("url=\"", '"');
    case ChainStep::HrefDouble: return std::make_unique<LeadToByteFinder>("href=\"", '"');
    case ChainStep::TargetDouble: return std::make_unique<LeadToByteFinder>("target=\"", '"');
    case ChainStep::RelDouble: return std::make_unique<LeadToByteFinder>("rel=\"", '"');
    case ChainStep::EmptyElement: return std::make_unique<EmptyElementFinder>();
    case ChainStep::Comment: return std::make_unique<CommentFinder>();
    case ChainStep::ScriptOrStyle: return std::make_unique<ScriptOrStyleFinder>();
    case ChainStep::AnyTag: return std::make_unique<AnyTagFinder>();
    case ChainStep::KeepTags: return std::make_unique<KeepTagsFinder>(flags);
    case ChainStep::WorkerScripts: return std::make_unique<WorkerBlockFinder>("script");
    case ChainStep::WorkerStyles: return std::make_unique<WorkerBlockFinder>("style");
    case ChainStep::LinkA: return std::make_unique<LinkFinder>('a');
    case ChainStep::LinkZ: return std::make_unique<LinkFinder>('z');
    }
    return nullptr;
}

std::uint64_t StepWork(std::size_t size) { return 256 * static_cast<std::uint64_t>(size) + (std::uint64_t{1} << 24); }

namespace {

// A pass over the whole of a text without holes. Each match is taken out as soon as it is
// found: the text before it moves up behind the last one, and the searches only ever read
// ahead of that. `splices` receives where the text was joined, unless there are too many to
// be worth the memory (more than one per 128 bytes): the next pass then reads the whole text
// again, which a pass that removed that much pays for. Returns the number of matches.
std::size_t WholePass(std::string& text, LiveText& live, StepFinder& finder, std::uint64_t budget,
                      std::vector<std::size_t>& splices, bool& spliced)
{
    const std::size_t most = text.size() / 128 + 16;
    splices.clear();
    spliced = true;
    std::size_t out = 0, in = 0, count = 0;
    Span m;
    for (std::size_t from = 0; finder.Find(live, from, live.End(), m) && live.work <= budget; from = m.end) {
        if (in != out)
            std::memmove(text.data() + out, text.data() + in, m.start - in);
        out += m.start - in;
        in = m.end;
        ++count;
        if (spliced && (splices.empty() || splices.back() != out)) {
            splices.push_back(out);
            if (splices.size() > most) {
                spliced = false;
                splices = std::vector<std::size_t>();
            }
        }
    }
    if (in != out)
        std::memmove(text.data() + out, text.data() + in, text.size() - in);
    text.resize(out + (text.size() - in));
    live.work += count;
    return count;
}

} // namespace

bool RemovePasses(std::string& text, ChainStep step, StepFlags flags, std::uint64_t budget)
{
    const std::unique_ptr<StepFinder> finder = MakeFinder(step, flags);
    LiveText live(text);
    std::vector<Span> found;
    std::vector<std::size_t> splices;
    bool whole = true;
    std::size_t passes = 0;
    for (;; ++passes) {
        if (passes % 1024 == 1023)
            std::this_thread::yield();
        finder->Prepare(live);
        if (whole) {
            bool spliced = false;
            const std::size_t count = WholePass(text, live, *finder, budget, splices, spliced);
            if (live.work > budget)
                return false;
            if (count < 2)
                return true;
            whole = !spliced;
            continue;
        }
        // Only attempts that read across a place where the last pass joined the text can
        // differ from that pass's, which found none there.
        found.clear();
        Span m;
        std::size_t done = 0;
        for (const std::size_t s : splices) {
            if (s < done)
                continue;
            std::size_t w = std::max(done, finder->ReachBack(live, s, done));
            while (w < s && finder->Find(live, w, s, m) && live.work <= budget) {
                found.push_back(m);
                w = done = m.end;
            }
            done = std::max(done, s);
            if (live.work > budget)
                break;
        }
        if (live.work > budget || found.size() < 2) {
            if (!found.empty())
                live.Remove(found, splices);
            std::vector<std::size_t> none;
            live.Compact(none);
            return live.work <= budget;
        }
        live.Remove(found, splices);
        if (found.size() > text.size() / 128 + 16) {
            // Too many joins to look at one by one: the next pass reads the whole text.
            std::vector<std::size_t> none;
            live.Compact(none);
            whole = true;
        } else if (live.WorthCompacting()) {
            live.Compact(splices);
        }
    }
}

} // namespace extract

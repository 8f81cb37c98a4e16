#include "extract/step_finders.h"

#include <algorithm>

namespace extract {
namespace {

constexpr std::size_t npos = LiveText::npos;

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
                if (at == 0 || at - 1 < from || !kBlanks(t.At(at - 1)))
                    continue;
                m = {t.RunStart(kBlanks, at, from), t.FindAny(stops_, at + 6)};
                return true;
            }
            return false;
        }
        for (std::size_t p = t.FindAny(kBlanks, from, before); p < before && p < t.End();) {
            const std::size_t w = t.Skip(kBlanks, p);
            const std::size_t e = t.Match(w, "class=");
            if (e != npos) {
                m = {p, t.FindAny(stops_, e)};
                return true;
            }
            p = t.FindAny(kBlanks, w, before);
        }
        return false;
    }

private:
    ByteSet stops_{" >"};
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
        reach = std::min(reach, t.RunStart(kBlanks, t.Back(s, 8, floor), floor));
        const std::size_t q = t.RFind('\'', s, floor);
        if (q != npos) {
            const std::size_t quotes = t.RunStart(single_, t.Next(q), floor);
            const std::size_t name = t.Back(quotes, 6, floor);
            reach = std::min(reach, t.RunStart(kBlanks, name, floor));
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
                if (t.Match(at, name) == npos || !kBlanks(t.At(at - 1)))
                    continue;
                const std::size_t end = AfterBlanks(t, at);
                if (end == npos)
                    continue;
                b.start = t.RunStart(kBlanks, at, from);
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
            if (kBlanks(c)) {
                // Every start in a run of blanks reaches the same end of the run.
                const std::size_t w = t.Skip(kBlanks, p);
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
            const std::size_t b = n != e ? t.Skip(kBlanks, n) : n;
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

    static constexpr std::string_view kNames[] = {
        "class=", "align=", "width=", "valign=", "style=", "border=", "cellpadding=", "cellspacing="};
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

} // namespace

std::unique_ptr<StepFinder> MakeAttributesFinder()
{
    return std::make_unique<AttributesFinder>();
}
std::unique_ptr<StepFinder> MakeStyleSingleFinder()
{
    return std::make_unique<StyleSingleFinder>();
}
std::unique_ptr<StepFinder> MakeBareClassFinder()
{
    return std::make_unique<BareClassFinder>();
}
std::unique_ptr<StepFinder> MakeLeadToByteFinder(std::string lead, unsigned char stop)
{
    return std::make_unique<LeadToByteFinder>(std::move(lead), stop);
}

} // namespace extract

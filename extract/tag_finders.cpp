/*
 * Implements the chain's step finders: each class gives, by direct searches over a LiveText, the
 * span that one fixed HTML pattern (quoted above the class) would match. A caller runs Prepare on
 * a text, then calls Find with a start offset; Find reports the leftmost match that begins before
 * `before` as a span from its first byte to just past its last, or returns false. The NextByte,
 * NextText and NextOfSet members keep search state that Prepare resets for a new text. ReachBack
 * returns an offset, not below floor, that bounds how far back attempts could start and still read
 * text at s. The factories at the end are the only way to create these classes.
 */
#include "extract/step_finders.h"
#include "platform/ascii.h"

#include <algorithm>
#include <array>
#include <vector>

namespace extract {
namespace {

// Searches signal "not found" with npos or an offset at or past t.End(), which is why results are
// compared with t.End() rather than only with npos.
constexpr std::size_t npos = LiveText::npos;

// The page worker's steps: "<name" not followed by a word character, up to the first closing
// tag behind it.
class WorkerBlockFinder : public StepFinder {
public:
    // For name "div", open_ is "<div" and close_ is "</div>"; the false flag is the case-sensitive
    // form, since the caseless finders below pass true.
    explicit WorkerBlockFinder(std::string_view name)
        : open_("<" + std::string(name)), close_("</" + std::string(name) + ">"), nextClose_(close_, false)
    {
    }
    // nextClose_ keeps position state, so it is reset before each new text.
    void Prepare(const LiveText&) override { nextClose_.Reset(); }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        // After a rejected candidate, the next search starts one position past its "<", so
        // overlapping candidates are still tried.
        for (std::size_t p = t.FindText(open_, from, before); p < before && p < t.End();
             p = t.FindText(open_, t.Next(p), before)) {
            const std::size_t q = t.Match(p, open_);
            // This rejects longer names: with name "div", "<divx" is skipped, while "<div " and
            // "<div>" are accepted.
            if (q < t.End() && platform::IsAsciiWordChar(static_cast<char>(t.At(q))))
                continue;
            // The closing tag is searched from the end of the name, not from a ">", so any
            // "</div>" after the name counts. When none is left, no later opening can have one
            // either, so Find stops.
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
        // The last whole closing tag before s bounds the attempts. The length passed is the
        // opening text plus the one byte checked after it.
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
            // The first ">" after "<script" ends the tag, as in [^>]*>; \s* needs no test of its
            // own because blanks are also bytes other than ">".
            const std::size_t g = nextGt_(t, t.Match(p, "<script"));
            // Without any ">" after this opening, no later "<script" can close its tag either.
            if (g >= t.End())
                return false;
            // After the tag, the first "<" must begin "</script>": [^<]* cannot pass any other
            // "<", so on a mismatch this opening fails and the loop tries the next one.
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
        // 9 is the length of "</script>".
        const std::size_t lt = room > floor ? t.RFind('<', t.Next(room), floor) : npos;
        const std::size_t gt = lt == npos ? npos : t.RFind('>', lt, floor);
        return BackFrom(t, gt, 8, floor);
    }

private:
    NextByte nextGt_{'>'}, nextLt_{'<'};
};

// \<head.+\/head\>: from the first "<head" to the last "/head>" behind it; one match at most.
class HeadFinder : public StepFinder {
public:
    // Every match ends at the last "/head>" of the whole text, as the greedy .+ requires, so it is
    // found once per text.
    void Prepare(const LiveText& t) override { last_ = LastWholeBefore(t, "/head>", false, t.End(), 0); }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        const std::size_t p = t.FindText("<head", from, before);
        // With no "/head>" anywhere in the text, nothing can match.
        if (p >= before || p >= t.End() || last_ == npos)
            return false;
        // .+ needs at least one byte between the two markers: for "<head/head>", last_ is 5, the
        // end of "<head", so the match is refused.
        if (last_ <= t.Match(p, "<head"))
            return false;
        m = {p, t.Match(last_, "/head>")};
        return true;
    }

private:
    std::size_t last_ = npos;
};

// <(|\/)(names)(\s+.*?)?\/?>: a listed name behind "<" or "</", then blanks and the rest of
// the tag, or "/>" or ">" at once.
class ElementTagsFinder : public WithinTagFinder {
public:
    // The fixed list always applies; "img" and "a" are added only when images or links are not
    // kept.
    explicit ElementTagsFinder(StepFlags f)
        : names_{"script", "object",   "applet", "embbed", "frameset", "iframe",
                 "form",   "textarea", "input",  "button", "ins",      "time"}
    {
        if (!f.keepImages)
            names_.emplace_back("img");
        if (!f.keepLinks)
            names_.emplace_back("a");
        // firsts_ marks the first byte of each name, so most "<" positions are rejected without
        // comparing whole names.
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
            // Names are tried in list order, and the first one whose following byte fits decides
            // the match. "<ins>" fails on "input" and matches on "ins", while "<insx>" matches no
            // name.
            for (const std::string& name : names_) {
                const std::size_t e = t.Match(at, name);
                if (e == npos || e >= t.End())
                    continue;
                const unsigned char c = t.At(e);
                // A blank after the name starts the (\s+.*?)? part, and the lazy .*? ends at the
                // first ">" that follows.
                if (kBlanks(c)) {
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
                // "/>" must follow the name directly; a "/" followed by anything else does not end
                // the tag.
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
        // p is advanced at the end of the loop body, not in the header, so that candidates can be
        // skipped.
        for (std::size_t p = t.Find('<', from, before); p < before && p < t.End();) {
            // [^/>]+ stops at the first "/" or ">", so that byte alone decides whether the tag can
            // close.
            const std::size_t g = nextSlashOrGt_(t, t.Next(p));
            if (g >= t.End())
                return false;
            // The stop byte must be ">" with at least one byte before it: "<>" fails, and "</x>"
            // fails at its "/".
            if (t.At(g) == '>' && g != t.Next(p)) {
                // After the tag, blanks are skipped and "</" must follow. For "<p></p>", g is 2,
                // "</" ends at 5, the ">" is at 6, and the match is {0, 7}.
                const std::size_t x = t.Match(t.Skip(blanks_, t.Next(g)), "</");
                // [^>]+ needs at least one byte that is not ">", so "</>" is refused.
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
            // [^>]* cannot pass a ">", so the first ">" after the opening is the only one that can
            // end the comment.
            const std::size_t g = nextGt_(t, x);
            if (g >= t.End())
                return false;
            // The two bytes before that ">" must be "--" and must lie after the opening. "<!---->"
            // matches as {0, 7}, while in "<!-->" and "<!--->" the dashes overlap the opening and
            // the match is refused.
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
            // A cheap test of the first byte before the caseless name compares.
            if (a >= t.End() || !(t.At(a) == 's' || t.At(a) == 'S' || t.At(a) == 0xC5))
                continue;
            for (std::size_t k = 0; k < 2; ++k) {
                const std::size_t e = t.MatchNoCase(a, kNames[k]);
                // The name must be followed directly by ">", so a tag with attributes, such as
                // "<script type=x>", does not match.
                if (e == npos || e >= t.End() || t.At(e) != '>')
                    continue;
                // The lazy .* ends at the nearest closing tag of the same name, searched
                // caselessly after the tag. If there is none, the loop goes on to later "<"
                // positions.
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
        // Attempts can end at either closing tag, so the smaller of the two bounds is taken.
        for (std::size_t k = 0; k < 2; ++k)
            reach = std::min(reach, BackFrom(t, LastWholeBefore(t, close_[k].What(), true, s, floor), 12, floor));
        return reach;
    }

private:
    static constexpr std::string_view kNames[2] = {"script", "style"};
    std::array<NextText, 2> close_{NextText("</script>", true), NextText("</style>", true)};
};

// The keep pattern: "<" or "</", a word that does not begin with a kept name, up to ">".
class KeepTagsFinder : public WithinTagFinder {
public:
    // The listed names are always kept; the flags add image, link and table names.
    explicit KeepTagsFinder(StepFlags f)
        : kept_{"h1", "h2", "h3", "h4", "h5",     "h6", "h7", "h8",        "p",
                "ul", "ol", "li", "b",  "strong", "em", "i",  "blockquote"}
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
            // A match needs a word byte after "<" or "</", and the word must not begin with a kept
            // name.
            if (a >= t.End() || !platform::IsAsciiWordChar(static_cast<char>(t.At(a))) || Kept(t, a))
                continue;
            // The tag runs over the word bytes and then to the first ">" after them.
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
        // Only the prefix is compared, so "<embed>" is kept as well, because it begins with "em".
        return std::any_of(kept_.begin(), kept_.end(),
                           [&](const std::string& n) { return n[0] == c && t.Match(a, n) != npos; });
    }
    // The set holds every byte value that passes the word-character test, so Skip can step over a
    // tag name.
    static ByteSet WordBytes()
    {
        ByteSet s;
        for (int c = 0; c < 256; ++c)
            s.has[c] = platform::IsAsciiWordChar(static_cast<char>(c));
        s.count = 0;
        return s;
    }

    std::vector<std::string> kept_;
    ByteSet word_ = WordBytes();
};

// <a *href(.*?)<\/a>, caseless: "<", the name, spaces, "href", up to the first closing tag.
class LinkFinder : public StepFinder {
public:
    // close_ is "</name>", searched caselessly.
    explicit LinkFinder(char name) : name_(name), close_(std::string("</") + name + ">", true) {}
    void Prepare(const LiveText&) override { close_.Reset(); }
    bool Find(const LiveText& t, std::size_t from, std::size_t before, Span& m) override
    {
        for (std::size_t p = t.Find('<', from, before); p < before && p < t.End(); p = t.Find('<', t.Next(p), before)) {
            const std::size_t a = t.Next(p);
            // Setting bit 0x20 folds an ASCII capital to lower case: 'A' (0x41) becomes 'a'
            // (0x61).
            if (a >= t.End() || (t.At(a) | 0x20) != name_)
                continue;
            // Only spaces may come between the name and "href", so "<a  HREF=" matches but
            // "<a\thref" does not.
            const std::size_t e = t.MatchNoCase(t.Skip(space_, t.Next(a)), "href");
            if (e == npos)
                continue;
            // The search for the closing tag starts after "href", and the first closing tag found
            // ends the link.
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

// Each factory returns a new finder; its search state is reset by Prepare.
std::unique_ptr<StepFinder> MakeWorkerBlockFinder(std::string_view name)
{
    return std::make_unique<WorkerBlockFinder>(name);
}
std::unique_ptr<StepFinder> MakeScriptsFinder()
{
    return std::make_unique<ScriptsFinder>();
}
std::unique_ptr<StepFinder> MakeHeadFinder()
{
    return std::make_unique<HeadFinder>();
}
std::unique_ptr<StepFinder> MakeElementTagsFinder(StepFlags flags)
{
    return std::make_unique<ElementTagsFinder>(flags);
}
std::unique_ptr<StepFinder> MakeEmptyElementFinder()
{
    return std::make_unique<EmptyElementFinder>();
}
std::unique_ptr<StepFinder> MakeCommentFinder()
{
    return std::make_unique<CommentFinder>();
}
std::unique_ptr<StepFinder> MakeScriptOrStyleFinder()
{
    return std::make_unique<ScriptOrStyleFinder>();
}
std::unique_ptr<StepFinder> MakeKeepTagsFinder(StepFlags flags)
{
    return std::make_unique<KeepTagsFinder>(flags);
}
std::unique_ptr<StepFinder> MakeLinkFinder(char name)
{
    return std::make_unique<LinkFinder>(name);
}

} // namespace extract

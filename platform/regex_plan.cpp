/*
 * Parses a limited part of PCRE2 pattern syntax into a tree of Nodes and derives a SearchPlan from
 * it without running a match. Reader splits the pattern into top-level alternatives, each a
 * sequence of Nodes, and gives up on anything it does not read, which leaves the plan unknown. For
 * each alternative AnalysePattern works out the characters a match may begin with and the literal
 * text it must end with. PlanSkip looks for a prefix-plus-loop shape and builds a byte table for
 * the loop. FindPossessive records offsets where a '+' may follow a quantifier, and alternatives
 * with identical skip plans share a skipGroup index. Instrumented then splices the callout text
 * and those '+' signs into the pattern text at the recorded offsets.
 */
#include "platform/regex_plan.h"

#include <algorithm>
#include <limits>
#include <set>

namespace platform::detail {

// All 128 ASCII bits plus every wider character; used wherever nothing can be ruled out.
CharClass CharClass::Everything()
{
    CharClass c;
    c.ascii.set();
    c.wide = Wide::All;
    return c;
}

// A byte at or above 0x80 belongs to a multi-byte character, which may be in the class unless wide
// is None; true does not prove membership.
bool CharClass::MayStartWith(unsigned char byte) const
{
    return byte < 0x80 ? ascii[byte] : wide != Wide::None;
}

// The strict counterpart: a non-ASCII byte counts only when every wide character is in, since Some
// does not record which ones are.
bool CharClass::SurelyHolds(unsigned char byte) const
{
    return byte < 0x80 ? ascii[byte] : wide == Wide::All;
}

// With Some on either side in a way the ASCII bits cannot settle, it answers false, because the
// particular wide characters are unknown.
bool CharClass::SubsetOf(const CharClass& other) const
{
    if ((ascii & ~other.ascii).any())
        return false;
    return wide == Wide::None || other.wide == Wide::All;
}

// True only when no ASCII bit is shared and at least one side holds no wide character at all.
bool CharClass::SurelyDisjoint(const CharClass& other) const
{
    return (ascii & other.ascii).none() && (wide == Wide::None || other.wide == Wide::None);
}

// Union: ASCII bits are ORed, and wide takes the larger on the order None < Some < All, so Some
// plus Some stays Some.
void CharClass::Add(const CharClass& other)
{
    ascii |= other.ascii;
    if (other.wide == Wide::All || wide == Wide::All)
        wide = Wide::All;
    else if (other.wide == Wide::Some || wide == Wide::Some)
        wide = Wide::Some;
}

namespace {

// kInfinite as a Node's max marks an unbounded quantifier; kMostPrefixes caps the prefix
// combinations PlanSkip will expand.
constexpr int kInfinite = -1;
constexpr std::size_t kMostPrefixes = 16;

// One item of a sequence together with its quantifier. A Group holds its alternatives as nested
// sequences. An Assertion stands for anchors, \b-style escapes and lookaround. min and max default
// to exactly once.
struct Node {
    enum class Kind { Char, Group, Assertion, Backref } kind = Kind::Char;
    CharClass cls;        // Char: the characters it matches
    std::string literal;  // Char standing for one literal character: its UTF-8 bytes
    bool caseless = false;
    std::vector<std::vector<Node>> alternatives; // Group
    bool capturing = false;
    int number = 0;      // capturing group number, or backreference number
    std::vector<int> numbersInside; // capturing groups inside (Group and Assertion)
    // Set when new backreference numbers were recorded while the group's body was read.
    bool hasBackrefInside = false;
    int min = 1, max = 1;
    bool lazy = false, possessive = false;
    // FindPossessive reports this offset and Instrumented inserts '+' there.
    std::size_t quantifierEnd = 0; // offset behind the quantifier (0: none)
    std::size_t end = 0;           // offset behind the item
};

using Sequence = std::vector<Node>;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Flipping bit 0x20 swaps case for ASCII letters only; callers pass letters.
char OtherCase(char c) { return static_cast<char>(c ^ 0x20); }

CharClass Single(unsigned char c)
{
    CharClass k;
    k.ascii.set(c);
    return k;
}

// Inclusive ASCII range: Range('0', '9') sets ten bits.
CharClass Range(char lo, char hi)
{
    CharClass k;
    for (int c = lo; c <= hi; ++c)
        k.ascii.set(static_cast<std::size_t>(c));
    return k;
}

// ASCII bits flip exactly. For wide characters None and All swap, while Some stays Some because
// the rest of some characters is again some.
CharClass Complement(const CharClass& k)
{
    CharClass c;
    c.ascii = ~k.ascii;
    c.wide = k.wide == CharClass::Wide::None ? CharClass::Wide::All
             : k.wide == CharClass::Wide::All ? CharClass::Wide::None
                                              : CharClass::Wide::Some;
    return c;
}

// Each letter present in either case gets both cases, so {a} becomes {a, A}.
CharClass WithOtherCase(CharClass k)
{
    for (char c = 'a'; c <= 'z'; ++c) {
        const auto lo = static_cast<std::size_t>(c), up = static_cast<std::size_t>(OtherCase(c));
        if (k.ascii[lo] || k.ascii[up]) {
            k.ascii.set(lo);
            k.ascii.set(up);
        }
    }
    // In UTF mode "k" also matches U+212A and "s" U+017F.
    if ((k.ascii['k'] || k.ascii['s']) && k.wide == CharClass::Wide::None)
        k.wide = CharClass::Wide::Some;
    return k;
}

// \d \w \s and their negations, without Unicode properties: ASCII only.
bool ShorthandClass(char e, CharClass& out)
{
    // An uppercase escape gives the complement, so \D also holds every wide character.
    CharClass k;
    switch (e) {
    case 'd': case 'D': k = Range('0', '9'); break;
    case 'w': case 'W': k = Range('a', 'z'); k.Add(Range('A', 'Z')); k.Add(Range('0', '9')); k.ascii.set('_'); break;
    case 's': case 'S': for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) k.ascii.set(static_cast<unsigned char>(c)); break;
    default: return false;
    }
    out = (e >= 'A' && e <= 'Z') ? Complement(k) : k;
    return true;
}

// Escapes that stand for one control byte; others are handled by the callers.
bool SimpleEscape(char e, char& out)
{
    switch (e) {
    case 'n': out = '\n'; return true;
    case 'r': out = '\r'; return true;
    case 't': out = '\t'; return true;
    case 'f': out = '\f'; return true;
    case 'e': out = '\x1B'; return true;
    case 'a': out = '\x07'; return true;
    default: return false;
    }
}

bool IsAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

// Reads the subset of PCRE2 syntax that the program's patterns use. Anything else makes
// `ok` false, and the pattern gets no plan.
class Reader {
public:
    Reader(std::string_view p, PatternFlags f) : p_(p), f_(f) {}

    // The whole pattern must be consumed: an unmatched ')' stops Alternatives at top level and
    // makes Read fail here.
    bool Read(std::vector<Sequence>& top)
    {
        LeadingOptions();
        top = Alternatives();
        if (ok_ && i_ != p_.size())
            ok_ = false;
        return ok_;
    }
    std::size_t bodyStart() const { return bodyStart_; }
    bool caseless() const { return f_.caseless; }
    const std::set<int>& backrefs() const { return backrefs_; }

private:
    // Only a leading option group such as "(?iU)" is read; options anywhere else are not.
    void LeadingOptions()
    {
        // Accepts the options i, s, x once, U and m, where m changes nothing in the plan. When
        // they are accepted they replace the given flags, and the body starts after ')'. Otherwise
        // the group is left for Alternatives, where '(?' followed by a letter fails.
        if (p_.substr(0, 2) != "(?")
            return;
        std::size_t j = 2;
        PatternFlags g = f_;
        bool sawX = false;
        while (j < p_.size() && p_[j] != ')') {
            switch (p_[j]) {
            case 'i': g.caseless = true; break;
            case 's': g.dotAll = true; break;
            case 'x':
                if (sawX)
                    return; // "xx" also ignores blanks in classes, which this reader does not
                sawX = true;
                g.extended = true;
                break;
            case 'U': g.ungreedy = true; break;
            case 'm': break;
            default: return; // a group, or options this reader does not know
            }
            ++j;
        }
        // j == 2 is the empty "(?)"; an option group never closed is also left alone.
        if (j >= p_.size() || j == 2)
            return;
        f_ = g;
        i_ = j + 1;
        bodyStart_ = i_;
    }

    // Only in extended mode: ASCII blanks are skipped, while '#' or any byte at or above 0x80
    // stops the read.
    void SkipBlanks()
    {
        if (!f_.extended)
            return;
        while (i_ < p_.size()) {
            const char c = p_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
                ++i_;
            else if (c == '#' || static_cast<unsigned char>(c) >= 0x80) {
                ok_ = false; // comments and wide blanks are not read
                return;
            } else
                return;
        }
    }

    std::vector<Sequence> Alternatives()
    {
        // Starts with one empty sequence; each '|' adds another, so "a|" yields two sequences, the
        // second empty. Reading stops at ')' or the end, and the caller checks which.
        std::vector<Sequence> alts(1);
        while (ok_) {
            SkipBlanks();
            if (!ok_ || i_ >= p_.size() || p_[i_] == ')')
                break;
            if (p_[i_] == '|') {
                ++i_;
                alts.emplace_back();
                continue;
            }
            Node n;
            if (!Atom(n))
                break;
            Quantifier(n);
            n.end = i_;
            // A node is kept only if its quantifier was also read.
            if (ok_)
                alts.back().push_back(std::move(n));
        }
        return alts;
    }

    bool Fail()
    {
        ok_ = false;
        return false;
    }

    Node CharNode(const CharClass& k)
    {
        Node n;
        n.cls = k;
        return n;
    }

    // bytes holds one whole character. An ASCII letter under caseless gets both cases and the
    // caseless mark. A wide character gets wide Some; under caseless its literal stays empty, so
    // later steps treat it as a class rather than text.
    Node LiteralNode(std::string bytes)
    {
        Node n;
        const auto c0 = static_cast<unsigned char>(bytes[0]);
        if (c0 < 0x80) {
            n.cls = Single(c0);
            if (f_.caseless && IsAsciiLetter(bytes[0])) {
                n.cls = WithOtherCase(n.cls);
                n.caseless = true;
            }
        } else {
            n.cls.wide = CharClass::Wide::Some;
            if (f_.caseless)
                return n; // Unicode case folding: not a literal this reader can search
        }
        n.literal = std::move(bytes);
        return n;
    }

    bool Atom(Node& n)
    {
        const char c = p_[i_];
        if (c == '(')
            return Group(n);
        if (c == '[')
            return Class(n);
        // A quantifier here has nothing to repeat.
        if (c == '*' || c == '+' || c == '?' || c == '{')
            return Fail();
        if (c == '.') {
            ++i_;
            CharClass k = CharClass::Everything();
            // Without dotAll only '\n', and '\r' when crIsNewline, is left out; wide stays All.
            if (!f_.dotAll) {
                k.ascii.reset('\n');
                if (f_.crIsNewline)
                    k.ascii.reset('\r');
            }
            n = CharNode(k);
            return true;
        }
        // ^ and $ consume nothing and become assertions whether or not multiline is on.
        if (c == '^' || c == '$') {
            ++i_;
            n.kind = Node::Kind::Assertion;
            return true;
        }
        if (c == '\\')
            return Escape(n);
        const auto u = static_cast<unsigned char>(c);
        // Length from the UTF-8 lead byte: four from 0xF0, three from 0xE0, else two. A character
        // cut off by the pattern's end fails.
        std::size_t len = u < 0x80 ? 1 : u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : 2;
        if (i_ + len > p_.size())
            return Fail();
        n = LiteralNode(std::string(p_.substr(i_, len)));
        i_ += len;
        return true;
    }

    bool Escape(Node& n)
    {
        if (i_ + 1 >= p_.size())
            return Fail();
        const char e = p_[i_ + 1];
        i_ += 2;
        CharClass k;
        char lit = 0;
        if (ShorthandClass(e, k)) {
            n = CharNode(k);
            return true;
        }
        if (e == 'b' || e == 'B' || e == 'A' || e == 'z' || e == 'Z') {
            n.kind = Node::Kind::Assertion;
            return true;
        }
        // Only \1 to \9: a digit after it could make a two-digit reference, so that fails. The
        // reference may repeat any text, hence a class of everything.
        if (e >= '1' && e <= '9') {
            if (i_ < p_.size() && p_[i_] >= '0' && p_[i_] <= '9')
                return Fail();
            n.kind = Node::Kind::Backref;
            n.number = e - '0';
            n.cls = CharClass::Everything();
            backrefs_.insert(n.number);
            return true;
        }
        if (SimpleEscape(e, lit)) {
            n = LiteralNode(std::string(1, lit));
            return true;
        }
        // Any other letter, digit or non-ASCII escape fails; escaped punctuation stands for
        // itself, as "\." gives a literal '.'.
        if (static_cast<unsigned char>(e) >= 0x80 || IsAlnum(e))
            return Fail(); // \G, \K, \Q, \x, \p, \h, \R ... are not read
        n = LiteralNode(std::string(1, e));
        return true;
    }

    // Reads one member of a bracket class into k. isSingle tells whether it is one ASCII character
    // that can bound a range, given in single. Inside a class \b is a backspace. A wide character
    // gives wide Some and cannot bound a range.
    bool ClassItem(CharClass& k, char& single, bool& isSingle)
    {
        isSingle = false;
        const char c = p_[i_];
        if (c == '[' && i_ + 1 < p_.size() && (p_[i_ + 1] == ':' || p_[i_ + 1] == '.' || p_[i_ + 1] == '='))
            return Fail(); // POSIX classes
        if (c == '\\') {
            if (i_ + 1 >= p_.size())
                return Fail();
            const char e = p_[i_ + 1];
            i_ += 2;
            if (ShorthandClass(e, k))
                return true;
            if (e == 'b') {
                single = '\b';
            } else if (!SimpleEscape(e, single)) {
                if (static_cast<unsigned char>(e) >= 0x80 || IsAlnum(e))
                    return Fail();
                single = e;
            }
            isSingle = true;
            k = Single(static_cast<unsigned char>(single));
            return true;
        }
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            std::size_t len = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : 2;
            if (i_ + len > p_.size())
                return Fail();
            i_ += len;
            k = CharClass();
            k.wide = CharClass::Wide::Some;
            return true;
        }
        ++i_;
        single = c;
        isSingle = true;
        k = Single(u);
        return true;
    }

    bool Class(Node& n)
    {
        ++i_;
        bool negate = false;
        if (i_ < p_.size() && p_[i_] == '^') {
            negate = true;
            ++i_;
        }
        CharClass k;
        bool first = true;
        while (ok_) {
            if (i_ >= p_.size())
                return Fail();
            // A ']' right after '[' or '[^' is a member, not the end.
            if (p_[i_] == ']' && !first) {
                ++i_;
                break;
            }
            first = false;
            CharClass item;
            char lo = 0;
            bool single = false;
            if (p_[i_] == ']') { // "]" first stands for itself
                ++i_;
                item = Single(']');
                lo = ']';
                single = true;
            } else if (!ClassItem(item, lo, single)) {
                return false;
            }
            // A '-' after a single member and not before ']' makes a range; the upper bound must
            // also be single and not lower, so "a-z" adds 26 bits and "z-a" fails.
            if (single && i_ + 1 < p_.size() && p_[i_] == '-' && p_[i_ + 1] != ']') {
                ++i_;
                CharClass upper;
                char hi = 0;
                bool hiSingle = false;
                if (!ClassItem(upper, hi, hiSingle) || !hiSingle || hi < lo)
                    return Fail();
                item = Range(lo, hi);
            }
            k.Add(item);
        }
        // The other case is added before negating, so [^a] under caseless excludes both 'a' and
        // 'A'.
        if (f_.caseless)
            k = WithOtherCase(k);
        n = CharNode(negate ? Complement(k) : k);
        return true;
    }

    bool Group(Node& n)
    {
        ++i_;
        n.kind = Node::Kind::Group;
        bool assertion = false;
        if (i_ < p_.size() && p_[i_] == '*')
            return Fail(); // verbs
        if (i_ < p_.size() && p_[i_] == '?') {
            const std::string_view rest = p_.substr(i_);
            if (rest.substr(0, 2) == "?:") {
                i_ += 2;
            } else if (rest.substr(0, 2) == "?=" || rest.substr(0, 2) == "?!") {
                i_ += 2;
                assertion = true;
            } else if (rest.substr(0, 3) == "?<=" || rest.substr(0, 3) == "?<!") {
                i_ += 3;
                assertion = true;
            } else if (rest.substr(0, 2) == "?<" || rest.substr(0, 3) == "?P<") {
                const std::size_t close = p_.find('>', i_);
                if (close == std::string_view::npos)
                    return Fail();
                i_ = close + 1;
                n.capturing = true;
            } else {
                return Fail();
            }
        } else {
            n.capturing = true;
        }
        // Capturing groups are numbered by their opening parenthesis, so the number is taken
        // before the body is read.
        if (n.capturing)
            n.number = ++groups_;
        const int before = groups_;
        const std::size_t refsBefore = backrefs_.size();
        n.alternatives = Alternatives();
        if (!ok_ || i_ >= p_.size() || p_[i_] != ')')
            return Fail();
        ++i_;
        // numbersInside collects the groups numbered while reading the body, then the group's own
        // number.
        for (int g = before + 1; g <= groups_; ++g)
            n.numbersInside.push_back(g);
        if (n.capturing)
            n.numbersInside.push_back(n.number);
        n.hasBackrefInside = backrefs_.size() != refsBefore;
        // Lookaround turns into an Assertion only after its body was read, so the groups inside it
        // still get numbers.
        if (assertion)
            n.kind = Node::Kind::Assertion;
        return true;
    }

    void Quantifier(Node& n)
    {
        SkipBlanks();
        if (!ok_ || i_ >= p_.size())
            return;
        const char c = p_[i_];
        int lo = 1, hi = 1;
        if (c == '*') {
            lo = 0, hi = kInfinite;
            ++i_;
        } else if (c == '+') {
            lo = 1, hi = kInfinite;
            ++i_;
        } else if (c == '?') {
            lo = 0, hi = 1;
            ++i_;
        } else if (c == '{') {
            std::size_t j = i_ + 1;
            auto number = [&](int& v) {
                const std::size_t s = j;
                v = 0;
                // Reading digits stops once the value reaches 100000: "{123456}" reads, while
                // "{1234567}" is left with '7' before '}' and fails.
                while (j < p_.size() && p_[j] >= '0' && p_[j] <= '9' && v < 100000)
                    v = v * 10 + (p_[j++] - '0');
                return j > s;
            };
            if (!number(lo)) {
                ok_ = false;
                return;
            }
            hi = lo;
            if (j < p_.size() && p_[j] == ',') {
                ++j;
                hi = kInfinite;
                if (j < p_.size() && p_[j] != '}' && !number(hi)) {
                    ok_ = false;
                    return;
                }
            }
            // A '{' that does not form a full quantifier fails rather than being taken as a
            // literal.
            if (j >= p_.size() || p_[j] != '}') {
                ok_ = false;
                return;
            }
            i_ = j + 1;
        } else {
            return;
        }
        // A quantified assertion fails the whole read.
        if (n.kind == Node::Kind::Assertion) {
            ok_ = false;
            return;
        }
        n.min = lo;
        n.max = hi;
        // Under U greediness is inverted, and a trailing '?' flips it back; a trailing '+' makes
        // the loop possessive, which is never lazy.
        n.lazy = f_.ungreedy;
        if (i_ < p_.size() && p_[i_] == '?') {
            n.lazy = !f_.ungreedy;
            ++i_;
        } else if (i_ < p_.size() && p_[i_] == '+') {
            n.possessive = true;
            n.lazy = false;
            ++i_;
        }
        n.quantifierEnd = i_;
        SkipBlanks();
        // A quantifier on a quantifier is not read.
        if (ok_ && i_ < p_.size() && (p_[i_] == '*' || p_[i_] == '+' || p_[i_] == '?' || p_[i_] == '{'))
            ok_ = false; // a quantifier on a quantifier: not read
    }

    std::string_view p_;
    PatternFlags f_;
    std::size_t i_ = 0;
    std::size_t bodyStart_ = 0;
    int groups_ = 0;
    bool ok_ = true;
    std::set<int> backrefs_;
};

// Declared ahead because node and sequence emptiness depend on each other.
bool Nullable(const Sequence& s);

bool Nullable(const Node& n)
{
    // A node can match empty when its quantifier allows zero, when it is an assertion, when it is
    // a backreference (its group may have captured nothing), or when it is a group with an
    // alternative that can be empty.
    if (n.min == 0 || n.kind == Node::Kind::Assertion || n.kind == Node::Kind::Backref)
        return true;
    if (n.kind == Node::Kind::Group)
        return std::any_of(n.alternatives.begin(), n.alternatives.end(), [](const Sequence& a) { return Nullable(a); });
    return false;
}

bool Nullable(const Sequence& s)
{
    return std::all_of(s.begin(), s.end(), [](const Node& n) { return Nullable(n); });
}

// The characters a match of `s` can begin with (a superset); a nullable `s` gives everything.
CharClass First(const Sequence& s)
{
    // Adds each node's characters until one that must consume: assertions are skipped, and a
    // backreference gives everything. "a?b+c" gives {a, b}, while "x*" gives everything.
    CharClass k;
    for (const Node& n : s) {
        if (n.kind == Node::Kind::Assertion)
            continue;
        if (n.kind == Node::Kind::Backref)
            return CharClass::Everything();
        if (n.kind == Node::Kind::Group)
            for (const Sequence& a : n.alternatives)
                k.Add(First(a));
        else
            k.Add(n.cls);
        if (!Nullable(n))
            return k;
    }
    return CharClass::Everything();
}

bool IsLiteral(const Node& n)
{
    // Exactly one unquantified character with literal bytes.
    return n.kind == Node::Kind::Char && !n.literal.empty() && n.min == 1 && n.max == 1;
}

// The literal text every match of `s` ends with; `whole` tells whether all of `s` is that text.
std::string FinalLiteral(const Sequence& s, bool& caseless, bool& whole)
{
    // Walks backwards over literals. A single-alternative, unquantified group adds its own final
    // literal, and the walk goes on past it only when it is wholly literal. "a+(?:bc)d" gives
    // "bcd" with whole false.
    std::string text;
    whole = true;
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        if (IsLiteral(*it)) {
            text.insert(0, it->literal);
            caseless = caseless || it->caseless;
            continue;
        }
        if (it->kind == Node::Kind::Group && it->min == 1 && it->max == 1 && it->alternatives.size() == 1) {
            bool inner = false;
            text.insert(0, FinalLiteral(it->alternatives[0], caseless, inner));
            if (inner)
                continue;
        }
        whole = false;
        break;
    }
    return text;
}

// The literal texts of a group whose every alternative is a literal text.
bool LiteralTexts(const Node& n, std::vector<std::string>& out, bool& caseless)
{
    // Only an unquantified group qualifies. On false, out may already hold some texts, which
    // callers discard; caseless is ORed in.
    if (n.kind != Node::Kind::Group || n.min != 1 || n.max != 1)
        return false;
    for (const Sequence& a : n.alternatives) {
        std::string t;
        for (const Node& m : a) {
            if (!IsLiteral(m))
                return false;
            t += m.literal;
            caseless = caseless || m.caseless;
        }
        out.push_back(t);
    }
    return true;
}

// *, + and {0,} or {1,}.
bool IsLoop(const Node& n) { return n.max == kInfinite && n.min <= 1; }

// The characters that one pass of a group loop takes one at a time (its alternatives that
// are a single character item), or nothing.
bool GroupLoopClass(const Node& n, CharClass& k)
{
    // Alternatives longer than one item are left out of k without stopping it. An alternative that
    // can be empty, or a backreference anywhere inside, gives false.
    if (n.kind != Node::Kind::Group || n.hasBackrefInside)
        return false;
    bool any = false;
    for (const Sequence& a : n.alternatives) {
        if (Nullable(a))
            return false; // an empty pass: PCRE2 checks it against where the pass began
        if (a.size() == 1 && a[0].kind == Node::Kind::Char && a[0].min == 1 && a[0].max == 1) {
            k.Add(a[0].cls);
            any = true;
        }
    }
    return any;
}

void PlanSkip(const Sequence& s, const std::set<int>& backrefs, AlternativePlan& plan)
{
    // Looks for an alternative that starts with literal text and then has unbounded
    // single-character loops. The text may be single characters or groups of literal alternatives,
    // expanded into every combination. The last loop may be a group loop. "(?:ab|cd)[a-z]*\w+"
    // gives the prefixes "ab" and "cd", loop \w and loopNeedsOne.
    std::vector<std::string> prefixes{""};
    std::set<int> prefixGroups;
    bool caseless = false;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const Node& n = s[i];
        // An assertion could fail an attempt before its loops begin, and the failure would
        // then say nothing about the run behind the prefix.
        if (n.kind == Node::Kind::Assertion)
            return;
        std::vector<std::string> texts;
        if (IsLiteral(n)) {
            texts.push_back(n.literal);
            caseless = caseless || n.caseless;
        } else if (LiteralTexts(n, texts, caseless)) {
            prefixGroups.insert(n.numbersInside.begin(), n.numbersInside.end());
        } else {
            break;
        }
        std::vector<std::string> next;
        for (const std::string& a : prefixes)
            for (const std::string& b : texts)
                next.push_back(a + b);
        // Five groups of two texts would give 32 > 16 combinations: no plan.
        if (next.size() > kMostPrefixes)
            return;
        prefixes = std::move(next);
    }
    // The loops: single-character loops, the last one possibly a group loop.
    std::vector<const Node*> loops;
    for (; i < s.size(); ++i) {
        const Node& n = s[i];
        CharClass k;
        // Possessive loops end the run, and so does a group loop once taken.
        if (IsLoop(n) && !n.possessive && (n.kind == Node::Kind::Char || GroupLoopClass(n, k)))
            loops.push_back(&n);
        else
            break;
        if (n.kind == Node::Kind::Group)
            break;
    }
    if (loops.empty())
        return;
    CharClass last;
    const Node& tail = *loops.back();
    if (tail.kind == Node::Kind::Group) {
        GroupLoopClass(tail, last);
        // A backreference to the final group loop, or to any group inside it, gives no plan.
        if (tail.capturing && backrefs.count(tail.number))
            return;
        for (int g : tail.numbersInside)
            if (backrefs.count(g))
                return;
    } else {
        last = tail.cls;
    }
    // Every earlier loop must be optional and hold only characters of the last loop, so "x*[a-z]+"
    // qualifies.
    for (std::size_t k = 0; k + 1 < loops.size(); ++k)
        if (loops[k]->min != 0 || !loops[k]->cls.SubsetOf(last))
            return;
    // Each backreference must point to a group inside the prefix.
    for (int b : backrefs)
        if (!prefixGroups.count(b))
            return;
    // Prefix texts that are prefixes of one another would make the prefix length at a
    // position ambiguous.
    for (const std::string& a : prefixes)
        for (const std::string& b : prefixes)
            if (&a != &b && a.size() <= b.size() && b.compare(0, a.size(), a) == 0)
                return;
    plan.skip = true;
    plan.prefixes = std::move(prefixes);
    plan.prefixCaseless = caseless;
    plan.prefixMustEqual = !backrefs.empty();
    plan.loopNeedsOne = tail.min == 1;
    plan.loop = last;
    // A byte's entry is true only when it surely belongs; bytes at or above 0x80 count only when
    // every wide character is in the loop.
    for (int b = 0; b < 256; ++b)
        plan.loopBytes[static_cast<std::size_t>(b)] = last.SurelyHolds(static_cast<unsigned char>(b));
}

void FindPossessive(const Sequence& s, std::vector<std::size_t>& out)
{
    for (std::size_t j = 0; j < s.size(); ++j) {
        const Node& x = s[j];
        for (const Sequence& a : x.alternatives)
            FindPossessive(a, out);
        // Only greedy, unbounded, non-possessive single-character loops that had a quantifier are
        // candidates.
        if (x.kind != Node::Kind::Char || x.max != kInfinite || x.lazy || x.possessive || x.quantifierEnd == 0)
            continue;
        std::size_t k = j + 1;
        while (k < s.size() && s[k].kind == Node::Kind::Char && s[k].max == kInfinite && s[k].min == 0 && !s[k].lazy &&
               x.cls.SubsetOf(s[k].cls))
            ++k;
        if (k == j + 1 || k >= s.size())
            continue; // next to its follower PCRE2 decides this itself
        const Node& z = s[k];
        // An offset is recorded only when optional greedy loops holding all of x's characters
        // follow x and then an item needing a character surely outside x. In "a*[ab]*c", the
        // offset after the first '*' is recorded.
        if (z.kind == Node::Kind::Char && z.min >= 1 && z.cls.SurelyDisjoint(x.cls))
            out.push_back(x.quantifierEnd);
    }
}

} // namespace

SearchPlan AnalysePattern(std::string_view pattern, PatternFlags flags)
{
    SearchPlan plan;
    Reader reader(pattern, flags);
    std::vector<Sequence> top;
    // An unreadable pattern returns the plan untouched, before known is set.
    if (!reader.Read(top))
        return plan;
    plan.known = true;
    plan.caseless = reader.caseless();
    for (const Sequence& alt : top) {
        AlternativePlan a;
        a.first = First(alt);
        bool whole = false;
        a.finalLiteral = FinalLiteral(alt, a.finalCaseless, whole);
        PlanSkip(alt, reader.backrefs(), a);
        plan.alternatives.push_back(std::move(a));
        FindPossessive(alt, plan.possessiveAt);
    }
    std::sort(plan.possessiveAt.begin(), plan.possessiveAt.end());
    // For a single top-level alternative, calloutAt moves past each leading literal or
    // literal-text group, starting behind any leading option group; for "ab(?:c|d)\w+" it ends
    // after the ')'.
    if (top.size() == 1) {
        plan.calloutAt = reader.bodyStart();
        for (const Node& n : top[0]) {
            std::vector<std::string> texts;
            bool caseless = false;
            if (!IsLiteral(n) && !LiteralTexts(n, texts, caseless))
                break;
            plan.calloutAt = n.end;
        }
    }
    for (std::size_t i = 0; i < plan.alternatives.size(); ++i) {
        const AlternativePlan& a = plan.alternatives[i];
        // Each alternative takes the group index of the first earlier alternative with an
        // identical skip plan, or its own index. Equal plans therefore share the lowest index;
        // loopBytes follows from loop and is not compared.
        std::size_t g = i;
        for (std::size_t j = 0; j < i; ++j) {
            const AlternativePlan& b = plan.alternatives[j];
            if (a.skip && b.skip && a.prefixes == b.prefixes && a.prefixCaseless == b.prefixCaseless &&
                a.prefixMustEqual == b.prefixMustEqual && a.loopNeedsOne == b.loopNeedsOne &&
                a.loop.ascii == b.loop.ascii && a.loop.wide == b.loop.wide) {
                g = plan.skipGroup[j];
                break;
            }
        }
        plan.skipGroup.push_back(g);
    }
    return plan;
}

std::string Instrumented(std::string_view pattern, const SearchPlan& plan, std::string_view callout)
{
    std::string out;
    // When calloutAt is all ones, the callout goes in front and the whole pattern is wrapped in a
    // non-capturing group.
    if (plan.calloutAt == static_cast<std::size_t>(-1))
        out = std::string(callout) + "(?:";
    // Offsets refer to the original pattern, and copied tracks how much of it has been written.
    // With calloutAt 0 and possessiveAt {2}, "a*[ab]*c" becomes the callout followed by
    // "a*+[ab]*c".
    std::size_t copied = 0;
    auto insert = [&](std::size_t offset, std::string_view text) {
        out.append(pattern, copied, offset - copied);
        out += text;
        copied = offset;
    };
    bool calloutDone = plan.calloutAt == static_cast<std::size_t>(-1);
    for (std::size_t offset : plan.possessiveAt) {
        // The callout goes in before a '+' at the same or a later offset; possessiveAt is sorted
        // ascending by AnalysePattern.
        if (!calloutDone && plan.calloutAt <= offset) {
            insert(plan.calloutAt, callout);
            calloutDone = true;
        }
        insert(offset, "+");
    }
    if (!calloutDone)
        insert(plan.calloutAt, callout);
    out.append(pattern, copied);
    if (plan.calloutAt == static_cast<std::size_t>(-1))
        out += ")";
    return out;
}

} // namespace platform::detail

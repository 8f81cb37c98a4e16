#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/regex.h"

#include "platform/regex_plan.h"

#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace platform {

using detail::SearchPlan;

struct RegexCode {
    pcre2_code* code = nullptr;      // the pattern as given: plain searches
    pcre2_code* bounded = nullptr;   // behind a start callout, made possessive where safe
    bool jit = false;
    bool boundedJit = false;
    std::uint32_t pairs = 1; // capture groups + the whole match
    bool plain = false;      // RegexPlain: every search is a plain one
    SearchPlan plan;
    std::uint64_t mayStart[256] = {}; // by first byte: the alternatives that can begin with it
    ~RegexCode()
    {
        pcre2_code_free(code);
        pcre2_code_free(bounded);
    }
};

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Limits of one attempt (one start position), as PCRE2 counts them.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 1'000'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
// A bounded search first gives each attempt this many units; an attempt that needs more is
// run again alone with four times as many, up to kMatchLimit, and every such run is charged
// to the search's budget. So the attempts that are not charged cost at most this each.
constexpr std::uint32_t kAttemptUnits = kRegexAttemptUnits;
// Every JIT search starts on a small per-thread stack; a search that overflows it gets a
// large one of its own, released when the search ends, so no thread keeps one.
constexpr std::size_t kSmallStack = 1024 * 1024;
constexpr std::size_t kLargeStack = 64 * 1024 * 1024;
// Plain searches keep the limits the program had before searches were bounded.
constexpr std::size_t kPlainStack = 16 * 1024 * 1024;
constexpr std::uint32_t kPlainHeapLimitKiB = 256 * 1024;

// Returned by the start callout when a search that runs one attempt alone reaches the next.
constexpr int kAttemptDone = -1000;
constexpr std::uint32_t kStartCallout = 255;

struct JitStack {
    pcre2_jit_stack* stack = nullptr;
    explicit JitStack(std::size_t max) : stack(pcre2_jit_stack_create(32 * 1024, max, nullptr)) {}
    ~JitStack() { pcre2_jit_stack_free(stack); }
    JitStack(const JitStack&) = delete;
    JitStack& operator=(const JitStack&) = delete;
};

struct MatchData {
    pcre2_match_data* data = nullptr;
    std::uint32_t pairs = 0;
    ~MatchData() { pcre2_match_data_free(data); }
    bool Fit(std::uint32_t need)
    {
        if (pairs >= need)
            return true;
        pcre2_match_data_free(data);
        data = pcre2_match_data_create(need, nullptr);
        pairs = data ? need : 0;
        return data != nullptr;
    }
};

// Per-thread match context, small JIT stack and match data: compiled codes are shared by any
// number of threads without locking.
struct ThreadState {
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    JitStack stack{kSmallStack};
    MatchData data;
    ThreadState()
    {
        if (stack.stack)
            pcre2_jit_stack_assign(context, nullptr, stack.stack);
        pcre2_set_depth_limit(context, kDepthLimit);
        pcre2_set_heap_limit(context, kHeapLimitKiB);
    }
    ~ThreadState() { pcre2_match_context_free(context); }
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;
};

ThreadState& Thread()
{
    thread_local ThreadState state;
    return state;
}

// The searches of RegexPlain: every start position, a large stack, the interpreter after it.
class PlainMatcher {
public:
    PlainMatcher()
    {
        pcre2_set_match_limit(context_, kMatchLimit);
        pcre2_set_depth_limit(context_, kDepthLimit);
        pcre2_set_heap_limit(context_, kPlainHeapLimitKiB);
        if (stack_.stack)
            pcre2_jit_stack_assign(context_, nullptr, stack_.stack);
    }
    ~PlainMatcher() { pcre2_match_context_free(context_); }
    PlainMatcher(const PlainMatcher&) = delete;
    PlainMatcher& operator=(const PlainMatcher&) = delete;

    int Match(const RegexCode& rc, std::string_view subject, std::size_t from)
    {
        if (!data_.Fit(rc.pairs))
            return PCRE2_ERROR_NOMEMORY;
        const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.data());
        int r = rc.jit ? pcre2_jit_match(rc.code, s, subject.size(), from, 0, data_.data, context_)
                       : pcre2_match(rc.code, s, subject.size(), from, PCRE2_NO_UTF_CHECK, data_.data, context_);
        if (r == PCRE2_ERROR_JIT_STACKLIMIT)
            r = pcre2_match(rc.code, s, subject.size(), from, PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT, data_.data, context_);
        return r;
    }
    const PCRE2_SIZE* Ovector() const { return pcre2_get_ovector_pointer(data_.data); }

private:
    pcre2_match_context* context_ = pcre2_match_context_create(nullptr);
    JitStack stack_{kPlainStack};
    MatchData data_;
};

PlainMatcher& Plain()
{
    thread_local PlainMatcher matcher;
    return matcher;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsAt(std::string_view s, std::size_t at, std::string_view what, bool caseless)
{
    if (s.size() - at < what.size())
        return false;
    if (!caseless)
        return s.compare(at, what.size(), what) == 0;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (Lower(s[at + k]) != Lower(what[k]))
            return false;
    return true;
}

// Searched backwards for the literal's first byte (both cases when caseless), then compared.
std::size_t LastOccurrence(std::string_view s, std::string_view what, bool caseless)
{
    if (what.empty() || what.size() > s.size())
        return what.empty() ? s.size() : npos;
    const char first = what[0];
    const char other = caseless && Lower(first) != first ? Lower(first)
                       : caseless && first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A')
                                                                  : first;
    std::size_t end = s.size() - what.size() + 1; // candidates lie in [0, end)
    while (end > 0) {
        const void* a = memrchr(s.data(), first, end);
        const void* b = other != first ? memrchr(s.data(), other, end) : nullptr;
        const char* hit = static_cast<const char*>(a > b ? a : b);
        if (!hit)
            return npos;
        const auto at = static_cast<std::size_t>(hit - s.data());
        if (EqualsAt(s, at, what, caseless))
            return at;
        end = at;
    }
    return npos;
}

std::size_t NextCharBoundary(std::string_view s, std::size_t i)
{
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

enum class Outcome { Match, None, Failed };

// One bounded search over one subject: finds the matches left to right, skipping the start
// positions that the pattern's plan proves hopeless, and charging the attempts that need
// more than kAttemptUnits to the budget.
class Search {
public:
    Search(const RegexCode& rc, std::string_view subject)
        : rc_(rc), plan_(rc.plan), s_(subject), usePlan_(PlanHolds(rc.plan, subject)), thread_(Thread()),
          budget_(2ull * kMatchLimit + kRegexBudgetPerByte * static_cast<std::uint64_t>(subject.size()))
    {
        runs_.resize(plan_.alternatives.size());
        if (!rc_.boundedJit)
            interpreterData_.Fit(rc_.pairs);
    }
    ~Search()
    {
        pcre2_set_callout(thread_.context, nullptr, nullptr);
        if (large_)
            pcre2_jit_stack_assign(thread_.context, nullptr, thread_.stack.stack);
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    Outcome Next(std::size_t from)
    {
        for (;;) {
            int r = Call(from, kAttemptUnits);
            if (r > 0)
                return Outcome::Match;
            if (r == PCRE2_ERROR_NOMATCH)
                return Outcome::None;
            if (r != PCRE2_ERROR_MATCHLIMIT || attempt_ == npos)
                return Outcome::Failed;
            // One attempt needs more: run it alone with more units until it ends.
            const std::size_t at = attempt_;
            std::uint64_t units = kAttemptUnits;
            used_ += units;
            for (;;) {
                units = std::min<std::uint64_t>(units * 4, kMatchLimit);
                used_ += units;
                if (used_ > budget_)
                    return Outcome::Failed;
                alone_ = at;
                r = Call(at, static_cast<std::uint32_t>(units));
                alone_ = npos;
                if (r > 0)
                    return Outcome::Match;
                if (r == kAttemptDone || r == PCRE2_ERROR_NOMATCH)
                    break;
                if (r != PCRE2_ERROR_MATCHLIMIT || units >= kMatchLimit)
                    return Outcome::Failed;
            }
            from = NextCharBoundary(s_, at + 1);
            if (from > s_.size())
                return Outcome::None;
        }
    }

    const PCRE2_SIZE* Ovector() const
    {
        return pcre2_get_ovector_pointer(rc_.boundedJit ? thread_.data.data : interpreterData_.data);
    }

private:
    struct Region {
        std::size_t from, to;                 // loops beginning in [from, to] are decided
        std::size_t prefixAt, prefixLength;   // the failed attempt's prefix in the subject
    };

    static int OnStart(pcre2_callout_block* block, void* self)
    {
        if (block->callout_number != kStartCallout)
            return 0;
        return static_cast<Search*>(self)->Start(block->start_match);
    }

    int Call(std::size_t from, std::uint32_t units)
    {
        pcre2_set_match_limit(thread_.context, units);
        pcre2_set_callout(thread_.context, &Search::OnStart, this);
        attempt_ = npos;
        const auto* s = reinterpret_cast<PCRE2_SPTR>(s_.data());
        if (!rc_.boundedJit)
            return pcre2_match(rc_.bounded, s, s_.size(), from, PCRE2_NO_UTF_CHECK, interpreterData_.data,
                               thread_.context);
        if (!thread_.data.Fit(rc_.pairs))
            return PCRE2_ERROR_NOMEMORY;
        int r = pcre2_jit_match(rc_.bounded, s, s_.size(), from, 0, thread_.data.data, thread_.context);
        if (r == PCRE2_ERROR_JIT_STACKLIMIT && !large_) {
            large_ = std::make_unique<JitStack>(kLargeStack);
            if (!large_->stack)
                return r;
            pcre2_jit_stack_assign(thread_.context, nullptr, large_->stack);
            attempt_ = npos;
            r = pcre2_jit_match(rc_.bounded, s, s_.size(), from, 0, thread_.data.data, thread_.context);
        }
        return r;
    }

    // Called at the start of every attempt; an attempt seen earlier and not yet decided has
    // failed, since the search moved on. Returns 0 to run the attempt, 1 to skip it,
    // PCRE2_ERROR_NOMATCH when no later attempt can match.
    int Start(std::size_t p)
    {
        if (attempt_ != npos && attempt_ < p)
            Failed(attempt_);
        attempt_ = npos;
        if (alone_ != npos && p > alone_)
            return kAttemptDone;
        if (!usePlan_ || !anyFailed_ || (p < LimitFor(p) && (!anyRegion_ || p > regionEnd_))) {
            attempt_ = p;
            return 0;
        }
        if (p >= maxLimit_)
            return PCRE2_ERROR_NOMATCH;
        if (Hopeless(p))
            return 1;
        attempt_ = p;
        return 0;
    }

    // Which of the alternative's prefix texts stands at p.
    const std::string* PrefixAt(const detail::AlternativePlan& a, std::size_t p) const
    {
        for (const std::string& t : a.prefixes) {
            if (t.empty())
                return &t;
            if (p < s_.size() && Lower(s_[p]) == Lower(t[0]) && EqualsAt(s_, p, t, a.prefixCaseless))
                return &t;
        }
        return nullptr;
    }

    // The smallest final-text limit among the alternatives that can start at p.
    std::size_t LimitFor(std::size_t p) const
    {
        return p < s_.size() ? limitByByte_[static_cast<unsigned char>(s_[p])] : minLimit_;
    }

    std::uint64_t Alternatives(std::size_t p) const
    {
        return p < s_.size() ? rc_.mayStart[static_cast<unsigned char>(s_[p])] : ~std::uint64_t{0};
    }

    // Can no alternative match at p? Each either cannot start here, cannot end with its
    // final text any more, or begins its loops inside a run that a failed attempt explored.
    bool Hopeless(std::size_t p) const
    {
        const std::uint64_t may = Alternatives(p);
        for (std::size_t i = 0; i < plan_.alternatives.size(); ++i) {
            if (!(may >> i & 1) || p >= limit_[i])
                continue;
            const detail::AlternativePlan& a = plan_.alternatives[i];
            if (!a.skip)
                return false;
            const std::string* t = PrefixAt(a, p);
            if (!t)
                continue;
            const std::size_t x = p + t->size();
            const Runs& runs = runs_[plan_.skipGroup[i]];
            bool covered = false;
            for (const Region& r : runs.list)
                if (x >= r.from && x <= r.to && (!a.prefixMustEqual || SamePrefix(r, p, t->size()))) {
                    covered = true;
                    break;
                }
            if (!covered)
                return false;
        }
        return true;
    }

    bool SamePrefix(const Region& r, std::size_t p, std::size_t length) const
    {
        return r.prefixLength == length && s_.compare(p, length, s_.substr(r.prefixAt, length)) == 0;
    }

    void Failed(std::size_t p)
    {
        if (!usePlan_)
            return;
        if (!anyFailed_) {
            anyFailed_ = true;
            Limits();
        }
        const std::uint64_t may = Alternatives(p);
        std::uint64_t done = 0;
        for (std::size_t i = 0; i < plan_.alternatives.size(); ++i) {
            const detail::AlternativePlan& a = plan_.alternatives[i];
            const std::size_t group = plan_.skipGroup[i];
            if (!a.skip || !(may >> i & 1) || (done >> group & 1))
                continue;
            done |= std::uint64_t{1} << group;
            const std::string* t = PrefixAt(a, p);
            if (!t)
                continue;
            const std::size_t begin = p + t->size();
            Runs& runs = runs_[group];
            Region* same = nullptr;
            for (Region& r : runs.list)
                if (!a.prefixMustEqual || SamePrefix(r, p, t->size())) {
                    same = &r;
                    break;
                }
            std::size_t end = begin;
            if (same && begin >= same->from && begin <= same->to) {
                end = same->to; // the same run: no need to scan it again
            } else {
                const auto* bytes = reinterpret_cast<const unsigned char*>(s_.data());
                while (end < s_.size() && a.loopBytes[bytes[end]])
                    ++end;
            }
            const Region region{begin + (a.loopNeedsOne ? 1 : 0), end, p, t->size()};
            if (same)
                *same = region;
            else if (runs.list.size() < kMostRegions)
                runs.list.push_back(region);
            regionEnd_ = anyRegion_ ? std::max(regionEnd_, end) : end;
            anyRegion_ = true;
        }
    }

    // Per alternative: no match of it starts after the last occurrence of its final text.
    void Limits()
    {
        limit_.assign(plan_.alternatives.size(), npos);
        for (std::size_t i = 0; i < plan_.alternatives.size(); ++i) {
            const detail::AlternativePlan& a = plan_.alternatives[i];
            if (a.finalLiteral.empty())
                continue;
            const std::size_t last = LastOccurrence(s_, a.finalLiteral, a.finalCaseless);
            limit_[i] = last == npos ? 0 : last + 1;
        }
        minLimit_ = *std::min_element(limit_.begin(), limit_.end());
        maxLimit_ = *std::max_element(limit_.begin(), limit_.end());
        for (int b = 0; b < 256; ++b) {
            std::size_t least = npos;
            for (std::size_t i = 0; i < limit_.size(); ++i)
                if (rc_.mayStart[b] >> i & 1)
                    least = std::min(least, limit_[i]);
            limitByByte_[static_cast<std::size_t>(b)] = least;
        }
    }

    static constexpr std::size_t kMostRegions = 64;

    const RegexCode& rc_;
    // A caseless pattern's plan reads "k" and "s" as ASCII letters; in UTF mode they also
    // match U+212A and U+017F, so a subject holding either is searched without the plan.
    static bool PlanHolds(const SearchPlan& plan, std::string_view subject)
    {
        return plan.known && !(plan.caseless && (subject.find("\xC5\xBF") != std::string_view::npos ||
                                                  subject.find("\xE2\x84\xAA") != std::string_view::npos));
    }

    const SearchPlan& plan_;
    std::string_view s_;
    bool usePlan_;
    ThreadState& thread_;
    MatchData interpreterData_;
    std::unique_ptr<JitStack> large_;
    std::uint64_t budget_;
    std::uint64_t used_ = 0;
    std::size_t attempt_ = npos; // the attempt running, not yet decided
    std::size_t alone_ = npos;   // the attempt run alone
    bool anyFailed_ = false;
    std::vector<std::size_t> limit_;
    std::size_t minLimit_ = npos, maxLimit_ = npos;
    std::array<std::size_t, 256> limitByByte_{};
    std::size_t regionEnd_ = 0;
    bool anyRegion_ = false;
    struct Runs {
        std::vector<Region> list; // one, or one per prefix text with backreferences
    };
    std::vector<Runs> runs_;
};

std::uint32_t CompileOptions(std::uint32_t options)
{
    // \C matches one byte of a character; the match could then end inside a UTF-8 sequence,
    // which the searches after it, made without a UTF check, must never be given.
    std::uint32_t o = PCRE2_UTF | PCRE2_NEVER_BACKSLASH_C;
    if (options & RegexCaseless)
        o |= PCRE2_CASELESS;
    if (options & RegexMultiline)
        o |= PCRE2_MULTILINE;
    if (options & RegexDotAll)
        o |= PCRE2_DOTALL;
    if (options & RegexExtended)
        o |= PCRE2_EXTENDED;
    if (options & RegexUngreedy)
        o |= PCRE2_UNGREEDY;
    return o;
}

pcre2_code* Compile(std::string_view pattern, std::uint32_t options, int& errorCode, PCRE2_SIZE& errorOffset)
{
    pcre2_compile_context* cc = nullptr;
    if (options & RegexNewlineAnyCrlf) {
        cc = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    }
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     CompileOptions(options), &errorCode, &errorOffset, cc);
    pcre2_compile_context_free(cc);
    return code;
}

std::uint32_t CaptureCount(const pcre2_code* code)
{
    std::uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    return captures;
}

// The bounded form of the pattern: a callout that sees every attempt, the possessive
// rewrites. A pattern the plan reader does not know is searched plainly.
void CompileBounded(RegexCode& rc, std::string_view pattern, std::uint32_t options)
{
    detail::PatternFlags flags;
    flags.caseless = options & RegexCaseless;
    flags.dotAll = options & RegexDotAll;
    flags.extended = options & RegexExtended;
    flags.ungreedy = options & RegexUngreedy;
    flags.crIsNewline = options & RegexNewlineAnyCrlf;
    rc.plan = detail::AnalysePattern(pattern, flags);
    if (!rc.plan.known || rc.plan.alternatives.size() > 64) {
        rc.plan = SearchPlan();
        return;
    }
    const std::string text = detail::Instrumented(pattern, rc.plan, "(?C" + std::to_string(kStartCallout) + ")");
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    rc.bounded = Compile(text, options, errorCode, errorOffset);
    if (rc.bounded && CaptureCount(rc.bounded) != rc.pairs - 1) {
        pcre2_code_free(rc.bounded);
        rc.bounded = nullptr;
    }
    if (!rc.bounded) {
        rc.plan = SearchPlan();
        return;
    }
    rc.boundedJit = pcre2_jit_compile(rc.bounded, PCRE2_JIT_COMPLETE) == 0;
    for (std::size_t i = 0; i < rc.plan.alternatives.size(); ++i)
        for (int b = 0; b < 256; ++b)
            if (rc.plan.alternatives[i].first.MayStartWith(static_cast<unsigned char>(b)))
                rc.mayStart[b] |= std::uint64_t{1} << i;
}

// Calls f(start, end, ovector) for every match left to right without overlap; an empty
// match moves the next search one character on. f returns false to stop. Returns false
// when a search ended on a limit, the budget or an error.
template <typename F>
bool ForEachMatch(const Regex& re, std::string_view subject, F&& f)
{
    if (!re.Valid())
        return true;
    const RegexCode& rc = *re.Code();
    std::size_t from = 0;
    if (rc.plain || !rc.bounded) {
        PlainMatcher& m = Plain();
        while (from <= subject.size()) {
            const int r = m.Match(rc, subject, from);
            if (r <= 0)
                return r == PCRE2_ERROR_NOMATCH;
            const PCRE2_SIZE* ov = m.Ovector();
            if (!f(ov[0], ov[1], ov))
                return true;
            from = ov[1] > ov[0] ? ov[1] : NextCharBoundary(subject, ov[0] + 1);
        }
        return true;
    }
    Search search(rc, subject);
    while (from <= subject.size()) {
        const Outcome o = search.Next(from);
        if (o != Outcome::Match)
            return o == Outcome::None;
        const PCRE2_SIZE* ov = search.Ovector();
        if (!f(ov[0], ov[1], ov))
            return true;
        from = ov[1] > ov[0] ? ov[1] : NextCharBoundary(subject, ov[0] + 1);
    }
    return true;
}

RegexMatch ToMatch(const PCRE2_SIZE* ov, std::uint32_t pairs)
{
    RegexMatch m;
    m.groups.resize(pairs);
    for (std::uint32_t i = 0; i < pairs; ++i) {
        if (ov[2 * i] == PCRE2_UNSET)
            continue;
        m.groups[i].start = ov[2 * i];
        m.groups[i].end = ov[2 * i + 1];
    }
    return m;
}

} // namespace

std::string_view RegexMatch::Group(std::string_view subject, std::size_t i) const
{
    if (i >= groups.size() || groups[i].start == npos || groups[i].end < groups[i].start)
        return {};
    return subject.substr(groups[i].start, groups[i].end - groups[i].start);
}

Regex::Regex(std::string_view pattern, std::uint32_t options)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = Compile(pattern, options, errorCode, errorOffset);
    if (!code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(errorCode, buffer, sizeof buffer);
        error_ = reinterpret_cast<const char*>(buffer);
        error_ += " at offset " + std::to_string(errorOffset);
        return;
    }
    auto rc = std::make_unique<RegexCode>();
    rc->code = code;
    rc->pairs = CaptureCount(code) + 1;
    rc->plain = options & RegexPlain;
    if (rc->plain)
        rc->jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    else
        CompileBounded(*rc, pattern, options);
    if (!rc->plain && !rc->bounded)
        rc->jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    code_ = std::move(rc);
}

Regex::Regex() = default;
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

int Regex::GroupNumber(std::string_view name) const
{
    if (!code_)
        return -1;
    std::string n(name);
    int number = pcre2_substring_number_from_name(code_->code, reinterpret_cast<PCRE2_SPTR>(n.c_str()));
    return number > 0 ? number : -1;
}

bool Regex::Plain() const { return code_ && code_->plain; }

std::optional<RegexMatch> RegexFindFirst(const Regex& re, std::string_view subject, std::size_t from)
{
    if (!re.Valid() || from > subject.size())
        return std::nullopt;
    from = NextCharBoundary(subject, from);
    const RegexCode& rc = *re.Code();
    if (rc.plain || !rc.bounded) {
        PlainMatcher& m = Plain();
        if (m.Match(rc, subject, from) <= 0)
            return std::nullopt;
        return ToMatch(m.Ovector(), rc.pairs);
    }
    Search search(rc, subject);
    if (search.Next(from) != Outcome::Match)
        return std::nullopt;
    return ToMatch(search.Ovector(), rc.pairs);
}

std::vector<RegexMatch> RegexFindAll(const Regex& re, std::string_view subject, bool* failed)
{
    std::vector<RegexMatch> all;
    const bool complete = ForEachMatch(re, subject, [&](std::size_t, std::size_t, const PCRE2_SIZE* ov) {
        all.push_back(ToMatch(ov, re.Code()->pairs));
        return true;
    });
    if (failed)
        *failed = !complete;
    return all;
}

std::size_t RegexReplaceAllTo(const Regex& re, std::string_view subject, std::string_view replacement,
                              std::string& out, bool* failed)
{
    std::string built;
    std::size_t copied = 0, n = 0;
    const bool complete = ForEachMatch(re, subject, [&](std::size_t start, std::size_t end, const PCRE2_SIZE*) {
        if (n++ == 0)
            built.reserve(subject.size());
        built.append(subject, copied, start - copied);
        built.append(replacement);
        copied = end;
        return true;
    });
    if (failed)
        *failed = !complete;
    if (n > 0) {
        built.append(subject, copied);
        out = std::move(built);
    }
    return n;
}

std::string RegexReplaceAll(const Regex& re, std::string_view subject, std::string_view replacement,
                            std::size_t* count, bool* failed)
{
    std::string out;
    const std::size_t n = RegexReplaceAllTo(re, subject, replacement, out, failed);
    if (count)
        *count = n;
    return n == 0 ? std::string(subject) : out;
}

} // namespace platform

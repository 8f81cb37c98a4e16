// Compiles patterns with PCRE2 into a RegexCode that a Regex owns, and runs the searches behind
// RegexFindFirst, RegexFindAll and RegexReplaceAllTo. Each public call builds one Search. A Search
// holds a match context carrying the match, depth and heap limits, and match data sized from the
// pattern. It also gets a larger JIT stack, but only after a JIT match has overflowed the default
// one. ForEachMatch drives the repeated searches of the two all-matches calls: it steps past empty
// matches by one UTF-8 character and reports any negative result other than no-match as a failure.
// The compiled code is only read during searches; all mutable state lives in the Search of one
// call.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/regex.h"

#include <pcre2.h>

namespace platform {

// Owns the compiled pattern and frees it when the Regex holding it goes away; jit records whether
// JIT compilation succeeded, which chooses the matcher in Search::Match.
struct RegexCode {
    pcre2_code* code = nullptr;
    bool jit = false;
    ~RegexCode() { pcre2_code_free(code); }
};

namespace {

constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 1'000'000;
// In KiB, as pcre2_set_heap_limit takes it: 64 * 1024 KiB is 64 MiB.
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
// A long match of a repeated group needs a stack entry per repetition; PCRE2's default JIT
// stack (32 KiB) holds a few thousand.
constexpr std::size_t kLargeJitStack = 64 * 1024 * 1024;

// Moves i past UTF-8 continuation bytes (10xxxxxx), so it lands on a character's first byte or at
// the end; an i already on a lead byte or past the end comes back unchanged. In "é!" (C3 A9 21), i
// = 1 becomes 2.
std::size_t NextCharBoundary(std::string_view s, std::size_t i)
{
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// What one call searches with: its match context and match data, and the large JIT stack
// once a search has needed it.
class Search {
public:
    // Either creation may fail and leave a null pointer; Match then reports PCRE2_ERROR_NOMEMORY
    // instead of searching, so callers count it as a failure rather than a miss.
    explicit Search(const RegexCode& rc)
        : rc_(rc), context_(pcre2_match_context_create(nullptr)),
          data_(pcre2_match_data_create_from_pattern(rc.code, nullptr))
    {
        if (context_) {
            pcre2_set_match_limit(context_, kMatchLimit);
            pcre2_set_depth_limit(context_, kDepthLimit);
            pcre2_set_heap_limit(context_, kHeapLimitKiB);
        }
    }
    ~Search()
    {
        pcre2_match_data_free(data_);
        pcre2_match_context_free(context_);
        pcre2_jit_stack_free(stack_);
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // > 0 on a match, PCRE2_ERROR_NOMATCH on none, another negative code on a limit or error.
    int Match(std::string_view subject, std::size_t from)
    {
        // Without context or match data no search can run.
        if (!context_ || !data_)
            return PCRE2_ERROR_NOMEMORY;
        const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.data());
        // The interpreter is told not to check UTF, so a ForEachMatch loop does not revalidate the
        // whole subject on every call.
        if (!rc_.jit)
            return pcre2_match(rc_.code, s, subject.size(), from, PCRE2_NO_UTF_CHECK, data_, context_);
        int r = pcre2_jit_match(rc_.code, s, subject.size(), from, 0, data_, context_);
        // Only the first stack overflow in this Search creates the large stack (32 KiB at first,
        // able to grow to kLargeJitStack) and retries the same match once; later matches of the
        // same loop already use it. A second overflow, or a stack that cannot be made, goes back
        // as the JIT stack-limit code.
        if (r == PCRE2_ERROR_JIT_STACKLIMIT && !stack_) {
            stack_ = pcre2_jit_stack_create(32 * 1024, kLargeJitStack, nullptr);
            if (!stack_)
                return r;
            pcre2_jit_stack_assign(context_, nullptr, stack_);
            r = pcre2_jit_match(rc_.code, s, subject.size(), from, 0, data_, context_);
        }
        return r;
    }

    // Copies the ovector into a RegexMatch; pairs that PCRE2 left unset (groups that did not take
    // part) keep npos in both start and end.
    RegexMatch Found() const
    {
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
        RegexMatch m;
        m.groups.resize(pcre2_get_ovector_count(data_));
        for (std::size_t i = 0; i < m.groups.size(); ++i) {
            if (ov[2 * i] == PCRE2_UNSET)
                continue;
            m.groups[i].start = ov[2 * i];
            m.groups[i].end = ov[2 * i + 1];
        }
        return m;
    }
    // Start and End read pair 0, the whole match, of the last successful Match.
    std::size_t Start() const { return pcre2_get_ovector_pointer(data_)[0]; }
    std::size_t End() const { return pcre2_get_ovector_pointer(data_)[1]; }

private:
    const RegexCode& rc_;
    pcre2_match_context* context_;
    pcre2_match_data* data_;
    pcre2_jit_stack* stack_ = nullptr;
};

// Calls f(search) for every match left to right without overlap; an empty match moves the
// next search one character on. Returns false when a search ended on a limit or an error.
template <typename F>
bool ForEachMatch(const Regex& re, std::string_view subject, F&& f)
{
    // An invalid Regex gives no matches and counts as complete, not failed.
    if (!re.Valid())
        return true;
    Search search(*re.Code());
    std::size_t from = 0;
    // The <= lets a pattern that can match empty be tried at the very end too; from moves strictly
    // forward on each pass, so the loop ends.
    while (from <= subject.size()) {
        const int r = search.Match(subject, from);
        if (r <= 0)
            return r == PCRE2_ERROR_NOMATCH;
        f(search);
        // After an empty match the next search starts at the next character. Tracing "a*" over
        // "bé" (62 C3 A9): empty at 0, then from 1; empty at 1, then NextCharBoundary(2) skips A9
        // to 3; empty at 3, then 4 ends the loop.
        from = search.End() > search.Start() ? search.End() : NextCharBoundary(subject, search.Start() + 1);
    }
    return true;
}

// Maps the RegexOption bits to compile flags; RegexNewlineAnyCrlf is absent here because it goes
// through a compile context in the constructor.
std::uint32_t CompileOptions(std::uint32_t options)
{
    // \C could end a match inside a UTF-8 sequence, which the searches after it, made without
    // a UTF check, must never be given.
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

} // namespace

std::string_view RegexMatch::Group(std::string_view subject, std::size_t i) const
{
    // An index past the groups, a group that did not take part, or an end before its start all
    // give an empty view.
    if (i >= groups.size() || groups[i].start == npos || groups[i].end < groups[i].start)
        return {};
    return subject.substr(groups[i].start, groups[i].end - groups[i].start);
}

Regex::Regex(std::string_view pattern, std::uint32_t options)
{
    pcre2_compile_context* cc = nullptr;
    // A compile context is made only for the newline option and is freed right after compiling.
    if (options & RegexNewlineAnyCrlf) {
        cc = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     CompileOptions(options), &errorCode, &errorOffset, cc);
    pcre2_compile_context_free(cc);
    // On a compile error code_ stays null and the Regex is invalid; the error code and offset are
    // dropped.
    if (!code)
        return;
    code_ = std::make_unique<RegexCode>();
    code_->code = code;
    // A failed JIT compile leaves jit false, and every search then uses the interpreter.
    code_->jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
}

Regex::Regex() = default;
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

int Regex::GroupNumber(std::string_view name) const
{
    if (!code_)
        return -1;
    // The name is copied because pcre2_substring_number_from_name takes a zero-terminated string;
    // any negative result becomes -1.
    const std::string n(name);
    const int number = pcre2_substring_number_from_name(code_->code, reinterpret_cast<PCRE2_SPTR>(n.c_str()));
    return number > 0 ? number : -1;
}

std::optional<RegexMatch> RegexFindFirst(const Regex& re, std::string_view subject, std::size_t from, bool* failed)
{
    if (failed)
        *failed = false;
    // A from past the end gives nothing and leaves failed false; a from inside a character moves
    // to the next one, e.g. 1 in "é" (C3 A9) becomes 2.
    if (!re.Valid() || from > subject.size())
        return std::nullopt;
    Search search(*re.Code());
    const int r = search.Match(subject, NextCharBoundary(subject, from));
    if (r <= 0) {
        if (failed)
            *failed = r != PCRE2_ERROR_NOMATCH;
        return std::nullopt;
    }
    return search.Found();
}

std::vector<RegexMatch> RegexFindAll(const Regex& re, std::string_view subject, bool* failed)
{
    std::vector<RegexMatch> all;
    const bool complete = ForEachMatch(re, subject, [&all](const Search& s) { all.push_back(s.Found()); });
    if (failed)
        *failed = !complete;
    return all;
}

std::size_t RegexReplaceAllTo(const Regex& re, std::string_view subject, std::string_view replacement, std::string& out,
                              bool* failed)
{
    std::string built;
    // copied is the subject offset where the untouched text after the previous match resumes; n
    // counts matches.
    std::size_t copied = 0, n = 0;
    const bool complete = ForEachMatch(re, subject, [&](const Search& s) {
        // Reserving only on the first match means a subject without matches allocates nothing.
        if (n++ == 0)
            built.reserve(subject.size());
        // Each match appends the untouched text since the last match, then the replacement:
        // "a-b-c" with "-" replaced by "+" appends "a", "+", "b", "+", and the tail "c" after the
        // loop.
        built.append(subject, copied, s.Start() - copied);
        built.append(replacement);
        copied = s.End();
    });
    if (failed)
        *failed = !complete;
    // Even after a failed search, out receives the earlier matches replaced and the rest of the
    // subject untouched.
    if (n > 0) {
        built.append(subject, copied);
        out = std::move(built);
    }
    return n;
}

} // namespace platform

#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/regex.h"

#include <pcre2.h>

namespace platform {

struct RegexCode {
    pcre2_code* code = nullptr;
    bool jit = false;
    std::uint32_t pairs = 1; // capture groups + the whole match
    ~RegexCode() { pcre2_code_free(code); }
};

namespace {

// A runaway backtracking search must end quickly as "no match" while a long but sane page
// (hundreds of KiB with lazy quantifiers across lines) still matches.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 1'000'000;
constexpr std::uint32_t kHeapLimitKiB = 256 * 1024;
// The JIT stack only reserves address space; pages are committed when a search needs them.
constexpr std::size_t kJitStackStart = 64 * 1024;
constexpr std::size_t kJitStackMax = 16 * 1024 * 1024;

// Match data and match context belong to one thread, so compiled codes can be shared by any
// number of threads without locking, and a search allocates nothing once the thread has
// seen its largest pattern.
class ThreadMatcher {
public:
    ThreadMatcher() {
        context_ = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(context_, kMatchLimit);
        pcre2_set_depth_limit(context_, kDepthLimit);
        pcre2_set_heap_limit(context_, kHeapLimitKiB);
        jitStack_ = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        if (jitStack_)
            pcre2_jit_stack_assign(context_, nullptr, jitStack_);
    }
    ~ThreadMatcher() {
        pcre2_match_data_free(data_);
        pcre2_match_context_free(context_);
        pcre2_jit_stack_free(jitStack_);
    }
    ThreadMatcher(const ThreadMatcher&) = delete;
    ThreadMatcher& operator=(const ThreadMatcher&) = delete;

    // Runs one search; true when it matched. Errors (limits, out of memory) count as no match.
    bool Match(const RegexCode& rc, std::string_view subject, std::size_t from) {
        if (pairs_ < rc.pairs) {
            pcre2_match_data_free(data_);
            data_ = pcre2_match_data_create(rc.pairs, nullptr);
            pairs_ = data_ ? rc.pairs : 0;
            if (!data_)
                return false;
        }
        const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.data());
        int rc1 = rc.jit ? pcre2_jit_match(rc.code, s, subject.size(), from, 0, data_, context_)
                         : pcre2_match(rc.code, s, subject.size(), from, PCRE2_NO_UTF_CHECK, data_, context_);
        if (rc1 == PCRE2_ERROR_JIT_STACKLIMIT) // deep but maybe legitimate: the interpreter keeps its frames on the heap
            rc1 = pcre2_match(rc.code, s, subject.size(), from, PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT, data_, context_);
        failed_ = rc1 < 0 && rc1 != PCRE2_ERROR_NOMATCH;
        return rc1 > 0;
    }
    const PCRE2_SIZE* Ovector() const { return pcre2_get_ovector_pointer(data_); }
    bool Failed() const { return failed_; }

private:
    pcre2_match_context* context_ = nullptr;
    pcre2_jit_stack* jitStack_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    std::uint32_t pairs_ = 0;
    bool failed_ = false;
};

ThreadMatcher& Matcher() {
    thread_local ThreadMatcher matcher;
    return matcher;
}

std::uint32_t CompileOptions(std::uint32_t options) {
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

std::size_t NextCharBoundary(std::string_view s, std::size_t i) {
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Calls f(start, end, ovector) for every match left to right without overlap; an empty
// match moves the next search one character on. f returns false to stop. Returns false
// when a search ended on a limit or error.
template <typename F>
bool ForEachMatch(const Regex& re, std::string_view subject, F&& f) {
    if (!re.Valid())
        return true;
    ThreadMatcher& m = Matcher();
    std::size_t from = 0;
    while (from <= subject.size()) {
        if (!m.Match(*re.Code(), subject, from))
            return !m.Failed();
        const PCRE2_SIZE* ov = m.Ovector();
        const std::size_t start = ov[0], end = ov[1];
        if (!f(start, end, ov))
            return true;
        from = end > start ? end : NextCharBoundary(subject, start + 1);
    }
    return true;
}

RegexMatch ToMatch(const PCRE2_SIZE* ov, std::uint32_t pairs) {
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

std::string_view RegexMatch::Group(std::string_view subject, std::size_t i) const {
    if (i >= groups.size() || groups[i].start == npos || groups[i].end < groups[i].start)
        return {};
    return subject.substr(groups[i].start, groups[i].end - groups[i].start);
}

Regex::Regex(std::string_view pattern, std::uint32_t options) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_compile_context* cc = nullptr;
    if (options & RegexNewlineAnyCrlf) {
        cc = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    }
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     CompileOptions(options), &errorCode, &errorOffset, cc);
    pcre2_compile_context_free(cc);
    if (!code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(errorCode, buffer, sizeof buffer);
        error_ = reinterpret_cast<const char*>(buffer);
        error_ += " at offset " + std::to_string(errorOffset);
        return;
    }
    auto rc = std::make_unique<RegexCode>();
    rc->code = code;
    rc->jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    std::uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    rc->pairs = captures + 1;
    code_ = std::move(rc);
}

Regex::Regex() = default;
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

int Regex::GroupNumber(std::string_view name) const {
    if (!code_)
        return -1;
    std::string n(name);
    int number = pcre2_substring_number_from_name(code_->code, reinterpret_cast<PCRE2_SPTR>(n.c_str()));
    return number > 0 ? number : -1;
}

std::optional<RegexMatch> RegexFindFirst(const Regex& re, std::string_view subject, std::size_t from) {
    if (!re.Valid() || from > subject.size())
        return std::nullopt;
    from = NextCharBoundary(subject, from);
    ThreadMatcher& m = Matcher();
    if (!m.Match(*re.Code(), subject, from))
        return std::nullopt;
    return ToMatch(m.Ovector(), re.Code()->pairs);
}

std::vector<RegexMatch> RegexFindAll(const Regex& re, std::string_view subject, bool* failed) {
    std::vector<RegexMatch> all;
    const bool complete = ForEachMatch(re, subject, [&](std::size_t, std::size_t, const PCRE2_SIZE* ov) {
        all.push_back(ToMatch(ov, re.Code()->pairs));
        return true;
    });
    if (failed)
        *failed = !complete;
    return all;
}

std::string RegexReplaceAll(const Regex& re, std::string_view subject, std::string_view replacement,
                            std::size_t* count, bool* failed) {
    std::string out;
    std::size_t copied = 0, n = 0;
    const bool complete = ForEachMatch(re, subject, [&](std::size_t start, std::size_t end, const PCRE2_SIZE*) {
        if (n++ == 0)
            out.reserve(subject.size());
        out.append(subject, copied, start - copied);
        out.append(replacement);
        copied = end;
        return true;
    });
    if (count)
        *count = n;
    if (failed)
        *failed = !complete;
    if (n == 0)
        return std::string(subject);
    out.append(subject, copied);
    return out;
}

} // namespace platform

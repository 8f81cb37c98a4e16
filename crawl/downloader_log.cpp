#include "crawl/downloader_log.h"

#include "platform/ascii.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace crawl {

platform::Regex UrlPattern;
platform::Regex SavedFilePattern;
platform::Regex ContentTypePattern;

namespace {

// An IPv6 address in brackets may follow the "://" (the downloader writes it so).
constexpr std::string_view UrlPatternText =
    R"((?:(?:https?|ftp|file):\/\/(?:\[[-0-9A-Z:.%_~]+\])?|www\.|ftp\.)(?:\([-A-Z0-9+&@#\/%=~_|$?!:,.]*\)|[-A-Z0-9+&@#\/%=~_|$?!:,.])*(?:\([-A-Z0-9+&@#\/%=~_|$?!:,.]*\)|[A-Z0-9+&@#\/%=~_|$]))";
// The path between the quotes is read as the downloader writes it: a quote inside it stands
// escaped ("\\'"), so the first quote that is not escaped closes it.
constexpr std::string_view SavedFilePatternText = R"(\s-\s'(?P<fichero>((?:[^'\\]|\\.)*))'\ssaved)";
constexpr std::string_view ContentTypePatternText = R"(Length.*?\[(?P<filetype>([^\]]+))\])";

// "--YYYY-MM-DD HH:MM:SS--  ": what opens every request line of the verbose log.
constexpr std::string_view RequestShape = "--dddd-dd-dd dd:dd:dd--  ";
// "YYYY-MM-DD HH:MM:SS (": what opens its completion lines (the rate follows in brackets).
constexpr std::string_view CompletionShape = "dddd-dd-dd dd:dd:dd (";
// While no request line is in sight, only this much of the log's tail is kept: enough for a
// request line cut by a read to be completed by the next one.
constexpr std::size_t RequestTailKeep = 64;

std::string GroupText(const platform::Regex& re, std::string_view text, const char* group)
{
    if (!re.Valid())
        return {};
    const std::optional<platform::RegexMatch> m = platform::RegexFindFirst(re, text);
    if (!m)
        return {};
    const int n = group ? re.GroupNumber(group) : 0;
    if (n < 0)
        return {};
    return std::string(m->Group(text, static_cast<std::size_t>(n)));
}

bool MatchesShape(std::string_view text, std::size_t at, std::string_view shape)
{
    if (at > text.size() || text.size() - at < shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = text[at + i];
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
            return false;
    }
    return true;
}

bool StartsWithUrlPrefix(std::string_view text)
{
    for (std::string_view prefix : {"http://", "https://", "ftp://", "file://", "www.", "ftp."})
        if (platform::StartsWithNoCase(text, prefix))
            return true;
    return false;
}

std::string Trimmed(std::string_view text)
{
    return std::string(platform::TrimSpaces(text));
}

// Drops the first n bytes of the pending log, and the line starts among them; what was settled
// about the page at its front goes with them.
void DropFront(DownloaderLogParser& parser, std::size_t n)
{
    if (n == 0)
        return;
    parser.Scan = {};
    parser.Pending.erase(0, n);
    std::vector<std::size_t>& starts = parser.LineStarts;
    starts.erase(starts.begin(), std::lower_bound(starts.begin(), starts.end(), n));
    for (std::size_t& start : starts)
        start -= n;
}

// Appends a read to the pending log: its line breaks become spaces, and where each line
// began is kept.
void Append(DownloaderLogParser& parser, std::string chunk)
{
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        if (parser.AtLineStart)
            parser.LineStarts.push_back(parser.Pending.size() + i);
        parser.AtLineStart = chunk[i] == '\r' || chunk[i] == '\n';
        if (parser.AtLineStart)
            chunk[i] = ' ';
    }
    parser.Pending += chunk;
}

// Keeps only the last RequestTailKeep bytes or a little more, cut at a character boundary.
void KeepTail(DownloaderLogParser& parser)
{
    const std::string& text = parser.Pending;
    if (text.size() <= RequestTailKeep)
        return;
    std::size_t cut = text.size() - RequestTailKeep;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    DropFront(parser, cut);
}

bool IsRequestLineAt(std::string_view text, std::size_t at)
{
    return MatchesShape(text, at, RequestShape) && StartsWithUrlPrefix(text.substr(at + RequestShape.size()));
}

// The next request line after the page's own, where the page ends; npos while there is none.
// A request line that a later read completes may end the page before text that the scans
// below have already looked at: the text from its start (a date, a time, the beginning of a
// URL's scheme) holds no URL, bracket, "Length" or completion line, so they learned nothing
// there.
std::size_t FindNextRequestLine(DownloaderLogParser& parser)
{
    // A line start with this much text after it is a request line or never will be.
    constexpr std::size_t decided = RequestShape.size() + std::string_view("https://").size();
    const std::string& text = parser.Pending;
    const std::vector<std::size_t>& starts = parser.LineStarts;
    std::size_t again = starts.size();
    for (std::size_t i = parser.Scan.requestIndex; i < starts.size(); ++i) {
        if (IsRequestLineAt(text, starts[i]))
            return starts[i];
        if (again == starts.size() && starts[i] + decided > text.size())
            again = i;
    }
    parser.Scan.requestIndex = again;
    return std::string::npos;
}

// No part of UrlPattern matches one of these characters (caselessly or not), so no attempt of
// it reads past one: the attempts that start before the last of them are settled.
bool EndsUrlAttempts(char c)
{
    static constexpr auto ends = [] {
        std::array<bool, 256> table{};
        for (int u = 0; u <= 0x20; ++u)
            table[u] = true;
        for (const char e : std::string_view("\x7F\"'*;<>\\^`{}"))
            table[static_cast<unsigned char>(e)] = true;
        return table;
    }();
    return ends[static_cast<unsigned char>(c)];
}

// The first match of UrlPattern in the page, taken once a blank follows it. Each stretch of
// the page is searched once, when a character that ends every attempt has closed it.
void FindPageUrl(DownloaderLogParser& parser, std::string_view page)
{
    DownloaderPageScan::Url& scan = parser.Scan.url;
    const std::string& text = parser.Pending;
    if (scan.start == DownloaderPageScan::npos && !scan.lost) {
        std::size_t last = page.size();
        while (last > scan.seen && !EndsUrlAttempts(page[last - 1]))
            --last;
        const bool closed = last > scan.seen;
        scan.seen = std::max(scan.seen, page.size());
        if (!closed)
            return;
        const std::string_view stretch = page.substr(scan.from, last - scan.from);
        // An attempt that PCRE2 gave up on: every later search of the page would give up there too.
        if (const std::optional<platform::RegexMatch> m =
                platform::RegexFindFirst(UrlPattern, stretch, 0, &scan.lost)) {
            scan.start = scan.from + m->start();
            scan.end = scan.from + m->end();
        } else {
            scan.from = last;
            return;
        }
    }
    if (scan.start == DownloaderPageScan::npos)
        return;
    const std::size_t blank = text.find_first_of(" \t", std::max(scan.end, scan.blankSeen));
    if (blank == std::string::npos) {
        scan.blankSeen = text.size();
        return;
    }
    parser.FoundUrl = Trimmed(std::string_view(text).substr(scan.start, scan.end - scan.start));
}

// The content type: from the page's first line that begins with "Length" on, the text inside
// the first "[" that is not closed at once and the first "]" after it. Brackets are looked at
// once; ContentTypePattern searches the page when they show its match.
void FindPageType(DownloaderLogParser& parser, std::string_view page)
{
    DownloaderPageScan::Type& scan = parser.Scan.type;
    if (scan.lost)
        return;
    const std::vector<std::size_t>& starts = parser.LineStarts;
    if (scan.line == DownloaderPageScan::npos) {
        std::size_t unsure = DownloaderPageScan::npos;
        std::size_t i = scan.index;
        for (; i < starts.size() && starts[i] < page.size(); ++i) {
            if (platform::StartsWithNoCase(page.substr(starts[i]), "Length")) {
                scan.line = starts[i];
                scan.seen = scan.line + std::string_view("Length").size();
                break;
            }
            if (unsure == DownloaderPageScan::npos && starts[i] + std::string_view("Length").size() > page.size())
                unsure = i;
        }
        scan.index = unsure == DownloaderPageScan::npos ? i : unsure;
        if (scan.line == DownloaderPageScan::npos)
            return;
    }
    for (; scan.seen < page.size(); ++scan.seen) {
        const char c = page[scan.seen];
        if (c == '[' && scan.open == DownloaderPageScan::npos)
            scan.open = scan.seen;
        if (c != ']' || scan.open == DownloaderPageScan::npos)
            continue;
        if (scan.seen == scan.open + 1) {
            scan.open = DownloaderPageScan::npos; // "[]" gives no type: the next "[" may
            continue;
        }
        std::string type = Trimmed(FindContentType(page.substr(scan.line, scan.seen + 1 - scan.line)));
        scan.lost = type.empty(); // a blank type, or a search that PCRE2 gave up on: so it stays
        parser.FoundType = std::move(type);
        return;
    }
}

bool IsRegexSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

enum class LineVerdict { Holds, Fails, Wait };

enum class Fit { Whole, Short, No };

// Whether the text begins with `word` (lower-case), ASCII letters compared without regard to
// case; Short when it is a beginning of it.
Fit FitsCaseless(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (i == text.size())
            return Fit::Short;
        if (platform::LowerAscii(text[i]) != word[i])
            return Fit::No;
    }
    return Fit::Whole;
}

// The end of SavedFilePattern's "'\ssaved" when it stands at the quote `quote` (caseless, its
// "s" also U+017F), or npos; `wait` is set when an open line ends before that is known.
std::size_t SavedWordAfter(std::string_view line, std::size_t quote, bool open, bool& wait)
{
    const std::string_view rest = line.substr(quote + 1);
    if (rest.empty()) {
        wait = open;
        return DownloaderPageScan::npos;
    }
    if (!IsRegexSpace(rest[0]))
        return DownloaderPageScan::npos;
    for (const std::string_view word : {std::string_view("saved"), std::string_view("\xC5\xBF"
                                                                                    "aved")}) {
        const Fit fit = FitsCaseless(rest.substr(1), word);
        if (fit == Fit::Whole)
            return quote + 2 + word.size();
        wait = wait || (open && fit == Fit::Short);
    }
    return DownloaderPageScan::npos;
}

// Whether the first match of SavedFilePattern in one completion line is followed by " [", the
// line looked at from where the last read stopped. An attempt of the pattern opens with a
// quote that follows "\s-\s" and closes with the next quote that no backslash escapes (an even
// run of backslashes before it), which must be followed by "\ssaved"; so the first match closes
// the first pair of such quotes whose first opens and whose second is followed by that word.
LineVerdict ScanSavedFileLine(std::string_view line, bool open, DownloaderPageScan::File& scan)
{
    for (; scan.seen < line.size(); ++scan.seen) {
        const char c = line[scan.seen];
        if (c == '\\') {
            scan.escaping = !scan.escaping;
            continue;
        }
        const bool closing = c == '\'' && !scan.escaping;
        scan.escaping = false;
        if (!closing)
            continue;
        if (scan.opening != DownloaderPageScan::npos) {
            bool wait = false;
            const std::size_t end = SavedWordAfter(line, scan.seen, open, wait);
            if (wait)
                return LineVerdict::Wait;
            if (end != DownloaderPageScan::npos) {
                if (end + 2 > line.size())
                    return open ? LineVerdict::Wait : LineVerdict::Fails;
                return line.substr(end, 2) == " [" ? LineVerdict::Holds : LineVerdict::Fails;
            }
        }
        const std::size_t at = scan.seen;
        const bool opens = at >= 3 && IsRegexSpace(line[at - 3]) && line[at - 2] == '-' && IsRegexSpace(line[at - 1]);
        scan.opening = opens ? at : DownloaderPageScan::npos;
    }
    return open ? LineVerdict::Wait : LineVerdict::Fails;
}

// The saved file: from the page's first completion line whose first match of SavedFilePattern
// is followed by " ["; `consumed` is then the length of the page's log up to and including
// that line's "' saved [". Each line is looked at once, SavedFilePattern searches the line
// that holds the file.
std::string FindPageFile(DownloaderLogParser& parser, std::string_view page, std::size_t& consumed)
{
    DownloaderPageScan::File& scan = parser.Scan.file;
    const std::vector<std::size_t>& starts = parser.LineStarts;
    if (scan.lost || !SavedFilePattern.Valid())
        return {};
    for (; scan.index < starts.size() && starts[scan.index] < page.size(); scan = {scan.index + 1}) {
        const std::size_t start = starts[scan.index];
        if (!MatchesShape(page, start, CompletionShape)) {
            if (start + CompletionShape.size() > page.size())
                return {}; // the line may still become one
            continue;
        }
        const std::size_t end =
            scan.index + 1 < starts.size() ? std::min(starts[scan.index + 1], page.size()) : page.size();
        const std::string_view line = page.substr(start, end - start);
        const LineVerdict verdict = ScanSavedFileLine(line, end == parser.Pending.size(), scan);
        if (verdict == LineVerdict::Wait)
            return {};
        if (verdict == LineVerdict::Fails)
            continue;
        const std::optional<platform::RegexMatch> m = platform::RegexFindFirst(SavedFilePattern, line);
        const int group = SavedFilePattern.GroupNumber("fichero");
        if (!m || group < 0 || !line.substr(m->end()).starts_with(" ["))
            continue; // PCRE2 gave up on the line
        consumed = start + m->end() + 2;
        std::string file = UnescapeDownloaderPath(Trimmed(m->Group(line, static_cast<std::size_t>(group))));
        scan.lost = file.empty(); // a blank path: so it stays
        return file;
    }
    return {};
}

void ClearFound(DownloaderLogParser& parser)
{
    parser.FoundUrl.clear();
    parser.FoundType.clear();
    parser.FoundFile.clear();
}

} // namespace

void CompileDownloaderPatterns()
{
    UrlPattern = platform::Regex(UrlPatternText, platform::RegexCaseless);
    SavedFilePattern = platform::Regex(SavedFilePatternText, platform::RegexCaseless);
    ContentTypePattern = platform::Regex(ContentTypePatternText, platform::RegexCaseless | platform::RegexDotAll);
}

void FreeDownloaderPatterns()
{
    UrlPattern = platform::Regex();
    SavedFilePattern = platform::Regex();
    ContentTypePattern = platform::Regex();
}

std::string FindFirstUrl(std::string_view text)
{
    return GroupText(UrlPattern, text, nullptr);
}

std::string FindContentType(std::string_view text)
{
    return GroupText(ContentTypePattern, text, "filetype");
}

std::string FindSavedFileName(std::string_view text)
{
    return GroupText(SavedFilePattern, text, "fichero");
}

std::size_t FindRequestLine(std::string_view text, const std::vector<std::size_t>& lineStarts, std::size_t from)
{
    for (auto at = std::lower_bound(lineStarts.begin(), lineStarts.end(), from); at != lineStarts.end(); ++at)
        if (IsRequestLineAt(text, *at))
            return *at;
    return std::string_view::npos;
}

bool IsRequestLineStart(std::string_view line)
{
    return MatchesShape(line, 0, RequestShape);
}

bool IsSavedFileLine(std::string_view line)
{
    return MatchesShape(line, 0, CompletionShape) && line.find("' saved [") != std::string_view::npos;
}

std::string UnescapeDownloaderPath(std::string_view quoted)
{
    std::string path;
    path.reserve(quoted.size());
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != '\\' || i + 1 == quoted.size()) {
            path += quoted[i];
            continue;
        }
        const char next = quoted[i + 1];
        if (next >= '0' && next <= '7') {
            unsigned value = 0;
            std::size_t digits = 0;
            for (; digits < 3 && i + 1 + digits < quoted.size(); ++digits) {
                const char d = quoted[i + 1 + digits];
                if (d < '0' || d > '7')
                    break;
                value = value * 8 + static_cast<unsigned>(d - '0');
            }
            path += static_cast<char>(value & 0xFF);
            i += digits;
            continue;
        }
        static constexpr std::string_view from = "\\'\"?abfnrtv";
        static constexpr std::string_view to = "\\'\"?\a\b\f\n\r\t\v";
        const std::size_t known = from.find(next);
        if (known == std::string_view::npos) {
            path += '\\'; // not an escape of the downloader's: both characters stay
            continue;
        }
        path += to[known];
        ++i;
    }
    return path;
}

void FeedDownloaderLog(DownloaderLogParser& parser, std::string_view bytes, bool saveResults,
                       const std::function<void(DownloadedPage&&)>& onPage)
{
    std::string chunk = parser.Decoder.Feed(bytes);
    if (!saveResults)
        return;
    chunk.erase(std::remove(chunk.begin(), chunk.end(), '\b'), chunk.end());
    Append(parser, std::move(chunk));
    const std::string& pending = parser.Pending;

    for (;;) {
        const std::size_t start = FindRequestLine(pending, parser.LineStarts);
        if (start == std::string::npos) {
            ClearFound(parser);
            KeepTail(parser);
            return;
        }
        DropFront(parser, start);
        const std::size_t next = FindNextRequestLine(parser);
        const std::string_view page = std::string_view(pending).substr(0, next);

        if (parser.FoundUrl.empty() && UrlPattern.Valid())
            FindPageUrl(parser, page);
        if (!parser.FoundUrl.empty() && parser.FoundType.empty())
            FindPageType(parser, page);
        std::size_t consumed = 0;
        if (!parser.FoundType.empty() && parser.FoundFile.empty())
            parser.FoundFile = FindPageFile(parser, page, consumed);

        if (!parser.FoundFile.empty()) {
            DownloadedPage done{std::move(parser.FoundUrl), std::move(parser.FoundType), std::move(parser.FoundFile)};
            ClearFound(parser);
            DropFront(parser, consumed);
            onPage(std::move(done));
            continue;
        }
        if (next == std::string::npos)
            return; // the page's lines go on in the next read
        // This request saved nothing: its lines end where the next request begins.
        ClearFound(parser);
        DropFront(parser, next);
    }
}

} // namespace crawl

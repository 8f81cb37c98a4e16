#include "crawl/downloader_log.h"

#include <algorithm>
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

// Drops the first n bytes of the pending log, and the line starts among them.
void DropFront(DownloaderLogParser& parser, std::size_t n)
{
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

// Where the line that begins at `start` ends: at the next line's start, or at `limit`.
std::size_t LineEnd(const std::vector<std::size_t>& starts, std::size_t start, std::size_t limit)
{
    const auto next = std::upper_bound(starts.begin(), starts.end(), start);
    return next == starts.end() ? limit : std::min(*next, limit);
}

// The content type of the page: from its first line that begins with "Length" on.
std::string FindPageType(const DownloaderLogParser& parser, std::string_view page)
{
    for (const std::size_t start : parser.LineStarts) {
        if (start >= page.size())
            break;
        if (platform::StartsWithNoCase(page.substr(start), "Length"))
            return FindContentType(page.substr(start));
    }
    return {};
}

// The saved file of the page, from its first complete completion line; `consumed` is then the
// length of the page's log up to and including that line's "' saved [".
std::string FindPageFile(const DownloaderLogParser& parser, std::string_view page, std::size_t& consumed)
{
    if (!SavedFilePattern.Valid())
        return {};
    const int group = SavedFilePattern.GroupNumber("fichero");
    for (const std::size_t start : parser.LineStarts) {
        if (start >= page.size())
            break;
        if (!MatchesShape(page, start, CompletionShape))
            continue;
        const std::size_t end = LineEnd(parser.LineStarts, start, page.size());
        const std::string_view line = page.substr(start, end - start);
        const std::optional<platform::RegexMatch> m = platform::RegexFindFirst(SavedFilePattern, line);
        if (!m || group < 0 || !line.substr(m->end()).starts_with(" ["))
            continue;
        consumed = start + m->end() + 2;
        return UnescapeDownloaderPath(Trimmed(m->Group(line, static_cast<std::size_t>(group))));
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

std::size_t FindRequestLine(std::string_view text, const std::vector<std::size_t>& lineStarts,
                            std::size_t from)
{
    for (auto at = std::lower_bound(lineStarts.begin(), lineStarts.end(), from); at != lineStarts.end();
         ++at) {
        if (MatchesShape(text, *at, RequestShape) &&
            StartsWithUrlPrefix(text.substr(*at + RequestShape.size())))
            return *at;
    }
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
        const std::size_t next = FindRequestLine(pending, parser.LineStarts, 1);
        const std::string_view page = std::string_view(pending).substr(0, next);

        if (parser.FoundUrl.empty() && UrlPattern.Valid()) {
            // Until the URL's line has ended, the next read may still lengthen the URL.
            const std::optional<platform::RegexMatch> m = platform::RegexFindFirst(UrlPattern, page);
            if (m && pending.find_first_of(" \t", m->end()) != std::string::npos)
                parser.FoundUrl = Trimmed(m->Group(page, 0));
        }
        if (!parser.FoundUrl.empty() && parser.FoundType.empty())
            parser.FoundType = Trimmed(FindPageType(parser, page));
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

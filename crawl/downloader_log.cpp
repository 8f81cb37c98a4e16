#include "crawl/downloader_log.h"

#include <algorithm>
#include <cctype>

namespace crawl {

platform::Regex UrlPattern;
platform::Regex SavedFilePattern;
platform::Regex ContentTypePattern;

namespace {

constexpr std::string_view UrlPatternText =
    R"((?:(?:https?|ftp|file):\/\/|www\.|ftp\.)(?:\([-A-Z0-9+&@#\/%=~_|$?!:,.]*\)|[-A-Z0-9+&@#\/%=~_|$?!:,.])*(?:\([-A-Z0-9+&@#\/%=~_|$?!:,.]*\)|[A-Z0-9+&@#\/%=~_|$]))";
constexpr std::string_view SavedFilePatternText = R"(\s-\s'(?P<fichero>(.*?))'\ssaved)";
constexpr std::string_view ContentTypePatternText = R"(Length.*?\[(?P<filetype>([^\]]+))\])";

// The completion line of a saved file: the consumed log ends just after it.
constexpr std::string_view SavedMarker = "' saved [";

// "--YYYY-MM-DD HH:MM:SS--  ": what opens every request line of the verbose log.
constexpr std::string_view RequestShape = "--dddd-dd-dd dd:dd:dd--  ";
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

bool MatchesShape(std::string_view text, std::size_t at)
{
    if (text.size() - at < RequestShape.size())
        return false;
    for (std::size_t i = 0; i < RequestShape.size(); ++i) {
        const char c = text[at + i];
        if (RequestShape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != RequestShape[i])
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

// Keeps only the last RequestTailKeep bytes or a little more, cut at a character boundary.
void KeepTail(std::string& text)
{
    if (text.size() <= RequestTailKeep)
        return;
    std::size_t cut = text.size() - RequestTailKeep;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.erase(0, cut);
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

std::size_t FindRequestLine(std::string_view text, std::size_t from)
{
    for (std::size_t at = text.find("--", from); at != std::string_view::npos; at = text.find("--", at + 1)) {
        if (MatchesShape(text, at) && StartsWithUrlPrefix(text.substr(at + RequestShape.size())))
            return at;
    }
    return std::string_view::npos;
}

void FeedDownloaderLog(DownloaderLogParser& parser, std::string_view bytes, bool saveResults,
                       const std::function<void(DownloadedPage&&)>& onPage)
{
    std::string chunk = parser.Decoder.Feed(bytes);
    if (!saveResults)
        return;
    chunk.erase(std::remove(chunk.begin(), chunk.end(), '\b'), chunk.end());
    std::replace(chunk.begin(), chunk.end(), '\r', ' ');
    std::replace(chunk.begin(), chunk.end(), '\n', ' ');
    std::string& pending = parser.Pending;
    pending += chunk;

    for (;;) {
        const std::size_t start = FindRequestLine(pending);
        if (start == std::string::npos) {
            ClearFound(parser);
            KeepTail(pending);
            return;
        }
        pending.erase(0, start);
        const std::size_t next = FindRequestLine(pending, 1);
        const std::string_view page = std::string_view(pending).substr(0, next);

        if (parser.FoundUrl.empty() && UrlPattern.Valid()) {
            // Until the URL's line has ended, the next read may still lengthen the URL.
            const std::optional<platform::RegexMatch> m = platform::RegexFindFirst(UrlPattern, page);
            if (m && pending.find_first_of(" \t", m->end()) != std::string::npos)
                parser.FoundUrl = Trimmed(m->Group(page, 0));
        }
        if (!parser.FoundUrl.empty() && parser.FoundType.empty())
            parser.FoundType = Trimmed(FindContentType(page));
        const std::size_t saved = page.find(SavedMarker);
        if (!parser.FoundType.empty() && parser.FoundFile.empty() && saved != std::string_view::npos)
            parser.FoundFile = Trimmed(FindSavedFileName(page.substr(0, saved + SavedMarker.size())));

        if (!parser.FoundFile.empty()) {
            DownloadedPage done{std::move(parser.FoundUrl), std::move(parser.FoundType), std::move(parser.FoundFile)};
            ClearFound(parser);
            pending.erase(0, saved + SavedMarker.size());
            onPage(std::move(done));
            continue;
        }
        if (next == std::string::npos)
            return; // the page's lines go on in the next read
        // This request saved nothing: its lines end where the next request begins.
        ClearFound(parser);
        pending.erase(0, next);
    }
}

} // namespace crawl

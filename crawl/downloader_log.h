#pragma once
// Reading the downloader's verbose log: the three patterns, their finders, and the parser that
// turns the log, chunk by chunk, into (URL, content type, saved file) triples.
#include "platform/regex.h"
#include "platform/utf8.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace crawl {

// Compiled once per crawl by CompileDownloaderPatterns, released by FreeDownloaderPatterns.
extern platform::Regex UrlPattern;
extern platform::Regex SavedFilePattern;
extern platform::Regex ContentTypePattern;

void CompileDownloaderPatterns();
void FreeDownloaderPatterns();

// Each finder returns the first match (or named group) in the text as found, "" when there is
// none or its pattern is not compiled.
// The parser searches UrlPattern in place instead, in FeedDownloaderLog.
std::string FindFirstUrl(std::string_view text);
std::string FindContentType(std::string_view text);
// The parser searches SavedFilePattern in place instead, on each completion line.
std::string FindSavedFileName(std::string_view text);

// Byte offset of the first request line ("--", date and time, "--", two spaces, a URL) that
// begins at one of `lineStarts` (ascending offsets where lines of the log began) at or after
// `from`, in log text whose line breaks have become spaces; npos when there is none. The
// downloader copies a server's status text into its log, so only where its own lines begin
// does text count as one of its lines.
std::size_t FindRequestLine(std::string_view text, const std::vector<std::size_t>& lineStarts,
                            std::size_t from = 0);

// Whether one line of the log (its line break removed) opens with the date and time of one of
// the downloader's request lines ("--", date and time, "--", two spaces), or is one of its
// completion lines of a saved file (date, time, the rate in brackets, then the quoted path
// and " saved ["). Both count only where a line of the log begins.
bool IsRequestLineStart(std::string_view line);
bool IsSavedFileLine(std::string_view line);

// A path as the downloader quotes it in its log, its escapes undone: "\\", "\'", the other C
// escapes it writes ("\t", "\n" ...) and octal byte values ("caf\303\251" is "café" in
// UTF-8). A backslash before anything else stays as it is.
std::string UnescapeDownloaderPath(std::string_view quoted);

// A page that the downloader saved: its URL and content type as logged, and the saved file's
// path with the log's escapes undone (the file's name as bytes, not always valid UTF-8).
struct DownloadedPage {
    std::string Url;
    std::string Type;
    std::string File;

    bool operator==(const DownloadedPage&) const = default;
};

// The parser state of one downloader run.
struct DownloaderLogParser {
    std::string Pending; // log text not yet consumed
    std::vector<std::size_t> LineStarts; // offsets in Pending where lines of the log began
    bool AtLineStart = true;             // the next byte of the log begins a line
    std::string FoundUrl;
    std::string FoundType;
    std::string FoundFile;
    platform::Utf8StreamDecoder Decoder; // keeps a sequence split between two reads
};

// Hands one read of the downloader's output to the parser. With saveResults 0 the log is
// discarded; otherwise every page completed by this chunk goes to onPage, in log order.
// A page begins at its request line and ends at its completion line ("' saved ["); a request
// that saves nothing (an error page, a redirection) ends at the next request line and yields
// nothing. Request, "Length" and completion lines count only where they begin a line of the
// log: text that a server put inside one of the downloader's lines starts nothing.
void FeedDownloaderLog(DownloaderLogParser& parser, std::string_view bytes, bool saveResults,
                       const std::function<void(DownloadedPage&&)>& onPage);

} // namespace crawl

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
// none or its pattern is not compiled. The parser searches UrlPattern and SavedFilePattern in
// place instead, in FeedDownloaderLog.
std::string FindFirstUrl(std::string_view text);
std::string FindContentType(std::string_view text);
std::string FindSavedFileName(std::string_view text);

// Byte offset of the first request line ("--", date and time, "--", two spaces, a URL) that
// begins at one of `lineStarts` (ascending offsets where lines of the log began) at or after
// `from`, in log text whose line breaks have become spaces; npos when there is none. The
// downloader copies a server's status text into its log, so only where its own lines begin
// does text count as one of its lines.
std::size_t FindRequestLine(std::string_view text, const std::vector<std::size_t>& lineStarts, std::size_t from = 0);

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

// What the searches of the page at the front of the pending log have settled, so that a read
// searches again only where it can change their outcome: a page's record can grow as long as a
// server likes, and searching all of it on every read would take time quadratic in its length.
// Offsets are into the pending log; every field starts over with the next page.
struct DownloaderPageScan {
    static constexpr std::size_t npos = std::string::npos;
    // Line starts before this index (the page's own first line aside) begin no request line.
    std::size_t requestIndex = 1;

    struct Url {
        std::size_t from = 0;              // no match of UrlPattern starts before this
        std::size_t seen = 0;              // no character that ends a URL stands in [from, seen)
        std::size_t start = npos, end = 0; // the first match, once no later read can change it
        std::size_t blankSeen = 0;         // no blank in [end, blankSeen)
        bool lost = false;                 // PCRE2 gave up on an attempt before any match
    } url;

    struct Type {
        std::size_t index = 0;   // line starts before this index begin no "Length" line
        std::size_t line = npos; // the first that does
        std::size_t seen = 0;    // brackets looked at up to here
        std::size_t open = npos; // the first "[" not yet closed
        bool lost = false;       // the type found is blank, or PCRE2 gave up on it
    } type;

    struct File {
        std::size_t index = 0;      // line starts before this index begin no line with the file
        std::size_t seen = 0;       // bytes of the line at index looked at (an offset into the line)
        std::size_t opening = npos; // the last closing quote, when an attempt opens with it
        bool escaping = false;      // an odd run of backslashes ends just before `seen`
        bool lost = false;          // the file found is blank
    } file;
};

// The parser state of one downloader run.
struct DownloaderLogParser {
    std::string Pending;                 // log text not yet consumed
    std::vector<std::size_t> LineStarts; // offsets in Pending where lines of the log began
    bool AtLineStart = true;             // the next byte of the log begins a line
    std::string FoundUrl;
    std::string FoundType;
    std::string FoundFile;
    platform::Utf8StreamDecoder Decoder; // keeps a sequence split between two reads
    DownloaderPageScan Scan;
};

// Hands one read of the downloader's output to the parser. With saveResults 0 the log is
// discarded; otherwise every page completed by this chunk goes to onPage, in log order.
// A page begins at its request line and ends at its completion line ("' saved ["); a request
// that saves nothing (an error page, a redirection) ends at the next request line and yields
// nothing. Request, "Length" and completion lines count only where they begin a line of the
// log: text that a server put inside one of the downloader's lines starts nothing. The pages
// are those of searching the whole pending page again on every read; the time a read takes
// grows with what it adds, not with the length of the page's record.
void FeedDownloaderLog(DownloaderLogParser& parser, std::string_view bytes, bool saveResults,
                       const std::function<void(DownloadedPage&&)>& onPage);

} // namespace crawl

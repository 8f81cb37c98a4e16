#include "crawl/start_page.h"

#include "core/crawl_log.h"
#include "crawl/page_list.h"

#include <cctype>

namespace crawl {

namespace {

// A line longer than this is kept only this far: the log may carry a server's long texts. A
// saved file's line, with a path of up to 4096 bytes written with escapes, fits.
constexpr std::size_t MaxLineBytes = 64 * 1024;
// The longest text from outside (a failure, an address, a type) given to the log line.
constexpr std::size_t MaxFailureChars = 300;

constexpr std::string_view StatusMark = " request sent, awaiting response... ";

bool IsProgressLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    if (first == 0 || first == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(line[first])))
        return false;
    const std::size_t afterDigits = line.find_first_not_of("0123456789", first);
    return afterDigits != std::string_view::npos && line[afterDigits] == 'K';
}

// The lines that the downloader writes on the way to a saved page.
bool IsRoutineLine(std::string_view line)
{
    if (line.find("failed:") != std::string_view::npos)
        return false;
    if (line.find_first_not_of(' ') == std::string_view::npos || IsRequestLineStart(line) || IsProgressLine(line))
        return true;
    for (std::string_view start : {"Resolving ", "Reusing existing connection to ",
                                   "Location: ", "Length: ", "Saving to: ", "Retrying.", "Giving up."})
        if (line.starts_with(start))
            return true;
    return line.starts_with("Connecting to ") && line.ends_with(" connected.");
}

// "200 OK", "301 Moved Permanently", "200": what leads on to a saved page.
bool IsSuccessOrRedirection(std::string_view status)
{
    const auto digit = [&status](std::size_t i) { return std::isdigit(static_cast<unsigned char>(status[i])) != 0; };
    return status.size() >= 3 && status[0] >= '1' && status[0] <= '3' && digit(1) && digit(2) &&
           (status.size() == 3 || status[3] == ' ');
}

// What a line says about the start page.
void ReadLine(StartPageWatch& watch, std::string_view line)
{
    if (IsSavedFileLine(line)) {
        watch.saved = true;
        return;
    }
    if (!watch.failure.empty())
        return;
    if (const std::size_t mark = line.find(StatusMark); mark != std::string_view::npos) {
        const std::string_view status = platform::TrimSpaces(line.substr(mark + StatusMark.size()));
        if (!IsSuccessOrRedirection(status))
            watch.failure = status; // an error status, or a read error in its place
        return;
    }
    if (!IsRoutineLine(line))
        watch.failure = line;
}

// Text from the log made fit for the "[ERROR] " line: one line, cut short.
std::string ForErrorLine(std::string_view text)
{
    std::string line = core::OneLineText(text);
    if (platform::CharCount(line) > MaxFailureChars)
        line = std::string(platform::LeftChars(line, MaxFailureChars)) + "...";
    return line;
}

} // namespace

bool WatchStartPage(StartPageWatch& watch, std::string_view bytes)
{
    if (watch.saved || bytes.empty())
        return false;
    watch.anyOutput = true;
    const std::string text = watch.decoder.Feed(bytes);
    for (const char c : text) {
        if (c != '\n' && c != '\r') {
            if (watch.line.size() < MaxLineBytes)
                watch.line += c;
            continue;
        }
        ReadLine(watch, watch.line);
        watch.line.clear();
        if (watch.saved)
            break;
    }
    // A saved file's line counts before its line break: the log reader takes it so too.
    if (!watch.saved && IsSavedFileLine(watch.line))
        watch.saved = true;
    return watch.saved;
}

std::string StartPageFailure(const StartPageWatch& watch, bool cancelled)
{
    std::string failure = watch.failure;
    if (failure.empty() && !watch.line.empty() && !watch.saved) {
        // The downloader's last words, cut off before their line break.
        StartPageWatch last;
        ReadLine(last, watch.line);
        failure = last.failure;
    }
    if (failure.empty()) {
        if (cancelled)
            return "the crawl was cancelled before the downloader saved it";
        if (!watch.anyOutput)
            return "the downloader could not be run";
        return "the downloader ended without saving it";
    }
    return ForErrorLine(failure);
}

void NotePage(StartPageWatch& watch, const DownloadedPage& page, bool ofStartHost, bool fileKept)
{
    if (watch.pageFound)
        return;
    if (!watch.firstPage)
        watch.firstPage = FirstPage{page.Url, page.Type, ofStartHost};
    if (ofStartHost && fileKept && IsAcceptedContentType(page.Type)) {
        watch.pageFound = true;
        if (watch.onPageFound)
            watch.onPageFound();
    }
}

std::string NoPageFoundText(const StartPageWatch& watch, bool cancelled)
{
    if (!watch.saved)
        return "The start page could not be downloaded: " + StartPageFailure(watch, cancelled);
    if (watch.firstPage && !watch.firstPage->ofStartHost)
        return "The start page led to another host: " + ForErrorLine(watch.firstPage->url);
    if (watch.firstPage && !IsAcceptedContentType(watch.firstPage->type))
        return "The start page has a type the crawl does not process: " + ForErrorLine(watch.firstPage->type);
    if (cancelled)
        return "The crawl was cancelled before a page of the host was found";
    return "The downloader saved no page of the host that the crawl processes";
}

void DeleteLinksIn(const std::string& siteDir)
{
    std::vector<platform::FolderFile> links = platform::ListFilesIn(siteDir);
    std::erase_if(links, [](const platform::FolderFile& file) { return !file.link; });
    platform::DeleteListedFiles(siteDir, links);
}

EarlierResults ListEarlierResults(const std::string& siteDir, const std::string& imagesDir, const std::string& logFile)
{
    EarlierResults earlier;
    earlier.siteDir = siteDir;
    earlier.imagesDir = imagesDir;
    earlier.siteFiles = platform::ListFilesIn(siteDir, logFile);
    earlier.imageFiles = platform::ListFilesIn(imagesDir, logFile);
    return earlier;
}

void DeleteEarlierResults(const EarlierResults& earlier)
{
    platform::DeleteListedFiles(earlier.siteDir, earlier.siteFiles);
    platform::DeleteListedFiles(earlier.imagesDir, earlier.imageFiles);
}

} // namespace crawl

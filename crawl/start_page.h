#pragma once
// The start page decides what becomes of the results that an earlier run left in the site
// folder (shared by every port of the host): they are deleted once the crawl has found a page
// of the start URL's host that it processes, and kept when it finds none: the start page
// cannot be downloaded (no connection, an unknown host, a certificate refused, a time-out, an
// error status), leads to another host, or is of a type the crawl does not process. The
// downloader's log is what tells: its first request is the start page, and nothing else is
// fetched when that fails.
#include "crawl/downloader_log.h"
#include "platform/files.h"
#include "platform/utf8.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crawl {

// The first page that the log of the main downloader run named: where the start page led.
struct FirstPage {
    std::string url;
    std::string type;
    bool ofStartHost = false;
};

// What the log of the main downloader run has told so far about the start page.
struct StartPageWatch {
    bool saved = false;     // a line of a saved file was seen
    bool anyOutput = false; // the downloader wrote anything at all
    std::string failure;    // the first failure that the log reported (below)
    std::string line;       // the log's current line, not yet ended
    platform::Utf8StreamDecoder decoder;
    std::optional<FirstPage> firstPage;
    bool pageFound = false;            // a page of the start URL's host that the crawl processes
    std::function<void()> onPageFound; // called once, by the reader of the log, when it is found
};

// Hands one read of the downloader's output to the watch; true when this read showed the
// start page saved. Once it is saved the watch reads nothing more. The failure kept is the
// text of the first status line that is not a success or a redirection ("404 Not Found"),
// else the first line that is none of the downloader's routine lines ("Connecting to
// 127.0.0.1:1... failed: Connection refused.", "ERROR: The certificate of ..."), cut to a
// length that fits a log line.
bool WatchStartPage(StartPageWatch& watch, std::string_view bytes);

// Tells the watch of a page that the log named, of the start URL's host or not, and whether
// the log reader keeps its file. The first such page of the start URL's host whose type the
// crawl processes (IsAcceptedContentType) is the page the watch waits for: onPageFound runs.
void NotePage(StartPageWatch& watch, const DownloadedPage& page, bool ofStartHost, bool fileKept);

// Why the start page is missing, as the log line says it: the failure the log reported, else
// what the run shows (cancelled, or a downloader that wrote nothing).
std::string StartPageFailure(const StartPageWatch& watch, bool cancelled);

// The text of the "[ERROR] " line of a run that found no page to process: why the start page
// could not be downloaded, the address it led to on another host (for the user to start from),
// or the type it had. What came from the server is made fit for one line and cut short.
std::string NoPageFoundText(const StartPageWatch& watch, bool cancelled);

// The files an earlier run left in the site and image folders, listed before the downloader
// starts; `pageFound` is set by the crawl thread when it deletes them. The downloader never
// writes over an existing name (it saves under a new one), so the list names only earlier
// files.
struct EarlierResults {
    std::string siteDir;
    std::string imagesDir;
    std::vector<platform::FolderFile> siteFiles; // the new log file not among them
    std::vector<platform::FolderFile> imageFiles;
    bool pageFound = false;
};

// Deletes the symbolic links directly in the site folder, before the run's log file and image
// folder are made. A crawl never makes one, and the log file, the image folder and the first
// pages (which the downloader saves while the earlier results are still there) would otherwise
// be written through one of their names out of the folder.
void DeleteLinksIn(const std::string& siteDir);

// Lists the files in both folders, except the run's log file.
EarlierResults ListEarlierResults(const std::string& siteDir, const std::string& imagesDir, const std::string& logFile);
// Deletes the listed files, first those of the site folder, then those of the image folder.
void DeleteEarlierResults(const EarlierResults& earlier);

} // namespace crawl

#pragma once
// The one rule by which every part of the program reads the parts of a URL: the crawl's
// canonical start URL, the same-host test of the downloader's log, the site folder, the
// document names and the workbook name all go through SplitUrl.
//
// Every search is exact and finds the first occurrence:
//   scheme  the text before the first "://" (empty without one; then host, port and path
//           are empty too)
//   user    behind the "://", up to an at sign that comes before the first "/" or "?"
//   host    behind that at sign (or the "://"), up to the first ":", "/" or "?"; a host that
//           begins with "[" (an IPv6 address) runs to the first "]", brackets included, when
//           that "]" comes before the first "/" or "?" and the text goes on with ":", "/",
//           "?" or ends there
//   port    when the host ends at ":", the text up to the next "/" or "?"
//   path    only when a "/" ends the host or port: the text behind it up to the next "?"
//   query   the text behind the first "?" of the whole URL, up to the first "#"
// A "?" ends the host and port as well, so that "https://h?x=/a" is host h with the query
// "x=/a" and no path, instead of a host that swallows the query; for the same reason an at
// sign inside such a query does not start the host.
#include <string>
#include <string_view>

namespace core {

// Views into the URL text given to SplitUrl, which must outlive them.
struct UrlParts {
    std::string_view scheme;
    std::string_view user;
    std::string_view host;
    std::string_view port;
    std::string_view path;
    std::string_view query;
};

UrlParts SplitUrl(std::string_view url);

// The host as written in the URL (letter case kept).
std::string GetUrlHost(std::string_view url);

// The host of the URL in the form in which the same-host test compares hosts. A host with
// letters outside ASCII, as typed or as "%XX" escapes of their UTF-8 bytes (the canonical
// start URL writes them so), is given in its lower-case ASCII form, in which the downloader
// requests and logs it ("b%C3%BCcher.example" gives "xn--bcher-kva.example"). Any other host,
// and one that has no such form, stays exactly as written: hosts written in ASCII still
// differ by letter case.
std::string ComparableHost(std::string_view url);

// The host as it names the site folder, the log file and the workbook: as written, but an
// IPv6 address loses its brackets and its colons become "-" ("[::1]" gives "--1"), as a file
// name cannot hold a colon everywhere the folder may be copied to.
std::string HostFileName(std::string_view url);

// Whether the URL begins with "http://" or "https://", in any letter case: the only addresses
// the program crawls or hands to a download tool (anything else, an option such as "-o" or
// another scheme, could change what the tool does).
bool HasWebScheme(std::string_view url);

} // namespace core

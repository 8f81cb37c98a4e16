#pragma once
// Single-file downloads through an outside download program kept in the program folder:
// GNU Wget ("wget.dat"), xh ("xh.dat") or aria2 ("aria2.dat"). Every call runs on the GUI
// thread; the windows stay alive while a tool runs (except during xh's download).
//
// Arguments of DownloadWithTool and of the three runners:
//   fileUrl         address of the file; anything but an http:// or https:// address (any
//                   letter case) is refused with the empty result before a tool starts
//   outFile         full path of the file to write; created or overwritten
//   readBack        1: on success the file's text is the result instead of "OK" (wget and
//                   xh then delete the file, aria2 leaves it)
//   progressGadget  control that shows the progress text, when a control of that number exists
//   prefix, suffix  parts of the progress text
//   timeLimitMs     0: the tool runs as long as it keeps receiving (each tool gives up on a
//                   server that sends nothing for a minute); above 0: the tool is stopped
//                   after that many milliseconds whatever the server does, and the download
//                   fails (for the short requests of a start, which must not hold it)
//   sizeLimit       0: no limit; above 0: outFile never grows beyond that many bytes (the
//                   tool is stopped there, or its writes past it fail), and a body larger
//                   than that fails the download
// Result: "OK" for success, the empty text for failure, or the file's text (readBack 1).
#include <cstdint>
#include <string>

namespace tools {

// The tool file names in the program folder.
inline constexpr const char* WgetToolFile = "wget.dat";
inline constexpr const char* XhToolFile = "xh.dat";
inline constexpr const char* Aria2ToolFile = "aria2.dat";

// "wget", "xh" or "aria2": the first of the three files that holds more than 100 bytes, in
// that order; "" when none does.
std::string ChooseDownloadTool();

// Hands the download to the chosen tool's runner. Without any tool the user is asked whether
// to fetch GNU Wget from the maker's site: No gives the empty result; Yes opens the address
// in the browser, says that the program closes, and ends it (the settings are not saved).
std::string DownloadWithTool(const std::string& fileUrl, const std::string& outFile, std::int8_t readBack,
                             std::int64_t progressGadget, const std::string& prefix, const std::string& suffix,
                             std::int64_t timeLimitMs = 0, std::int64_t sizeLimit = 0);

// Succeeds when wget's log showed "100%" or says the file was saved with every byte announced.
std::string DownloadWithWget(const std::string& fileUrl, const std::string& outFile, std::int8_t readBack,
                             std::int64_t progressGadget, const std::string& prefix, const std::string& suffix,
                             std::int64_t timeLimitMs = 0, std::int64_t sizeLimit = 0);
// Asks xh for the size first (no size: empty result, nothing written), then writes xh's
// output into outFile itself; succeeds when the bytes received are exactly the size (the
// last percentage shown is then "100%").
std::string DownloadWithXh(const std::string& fileUrl, const std::string& outFile, std::int8_t readBack,
                           std::int64_t progressGadget, const std::string& prefix, const std::string& suffix,
                           std::int64_t timeLimitMs = 0, std::int64_t sizeLimit = 0);
// Succeeds when aria2 ends with exit code 0.
std::string DownloadWithAria2(const std::string& fileUrl, const std::string& outFile, std::int8_t readBack,
                              std::int64_t progressGadget, const std::string& prefix, const std::string& suffix,
                              std::int64_t timeLimitMs = 0, std::int64_t sizeLimit = 0);

// xh's answer to `what` about the file: for "tamfichero" its Content-Length as decimal text;
// "" when xh's output has none (or for any other request).
std::string GetHeaderViaXh(const std::string& fileUrl, const std::string& what, std::int64_t timeLimitMs = 0);

} // namespace tools

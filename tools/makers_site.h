#pragma once
// The maker's web site: one base address for every path the program uses on it.
#include <string>
#include <string_view>

namespace tools {

constexpr std::string_view kEnglishLanguageFilePath = "/.soft/.quorvane/english.iang";
constexpr std::string_view kSpanishLanguageFilePath = "/.soft/.quorvane/spanish.iang";
constexpr std::string_view kUpdateListPath = "/.soft/.quorvane/lastversion.dat";
constexpr std::string_view kWgetDownloadPath = "/.soft/DLLS/wget.dat";
constexpr std::string_view kWgetBrowserPath = "/.soft/varios/wget.dat";
constexpr std::string_view kUsagePingPath = "/.soft/.stats/?app=QVR";

// The short requests of a start may not hold it, however slowly the site answers: each has a
// time limit of its own, after which it fails as if the site were not there. The two language
// files share one limit; together with the update list's they keep the main window's wait
// well under 15 s. The downloads of an update have none (only the stall rule).
constexpr long kLanguageFilesTimeLimitMs = 3000;
constexpr long kUpdateListTimeLimitMs = 5000;
constexpr long kUsagePingTimeLimitMs = 15000;

// "https://quorvane.invalid" (a name that never resolves, so every request fails at once),
// or the base address in the environment variable QUORVANE_SITE, scheme included. No
// trailing "/".
std::string MakersSiteBase();
// The base address followed by `path` (which begins with "/").
std::string MakersSiteUrl(std::string_view path);
// The host name of the base address, as the user is shown it.
std::string MakersSiteHost();

} // namespace tools

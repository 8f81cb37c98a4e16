#include "extract/image_download.h"

#include "core/url_parts.h"
#include "extract/long_file_name.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/regex.h"
#include "platform/utf8.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <set>
#include <thread>

namespace extract {

namespace {

using namespace std::chrono_literals;
using platform::RegexMatch;

constexpr std::string_view NoImages = "[NOIMAGENES]";
constexpr std::string_view ListEnd = "[FINIMAGENES]";
constexpr int CreateTries = 2;
constexpr auto CreateRetryWait = 300ms;
constexpr auto FailedImageWait = 200ms;
constexpr auto FailedImagePause = 10ms;

// The wait after a failed image: 100 to 300 ms, so that workers that failed together do not
// retry in step.
void RandomPause()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> ms(100, 300);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms(generator)));
}

bool NameExists(const std::string& path)
{
    return platform::FileSize(path) != -1;
}

// One download attempt; true when the file is there afterwards (saved now or earlier).
bool FetchInto(const std::string& address, const std::string& path)
{
    if (NameExists(path))
        return true;
    // The body goes to a file of its own in the image folder as it arrives (ten workers with
    // large images would otherwise hold them all in memory), and takes the image's name only
    // when it is whole.
    platform::SiblingTempFile body(path);
    if (!body.Valid())
        return false;
    const platform::HttpFileResult reply = platform::HttpGetInto(PercentEncodeImageAddress(address), body);
    if (!reply.completed || reply.status != 200 || reply.bytes == 0 || NameExists(path))
        return false;
    for (int attempt = 0; attempt < CreateTries; ++attempt) {
        if (platform::CreateTargetOrCopy(body))
            return true;
        std::this_thread::sleep_for(CreateRetryWait);
    }
    return false;
}

// Tries one image address; the file name of the saved image, or "" after the failure waits.
std::string SaveImage(std::string_view address, const std::string& folder, std::string_view siteRoot)
{
    if (!platform::FolderExists(folder))
        platform::CreateDirectoryTree(folder); // a failure shows when the file is created
    const std::size_t slash = address.rfind('/');
    const std::string name(slash == std::string_view::npos ? address : address.substr(slash + 1));
    const std::string request =
        address.starts_with('/') ? std::string(siteRoot) + std::string(address) : std::string(address);
    // An address without a scheme is not requested: the HTTP client would guess a host for it.
    const bool usable = IsPlainFileName(name) && core::HasWebScheme(request);
    const std::string path = folder + name;
    if (usable && FetchInto(request, path))
        return name;
    std::this_thread::sleep_for(FailedImageWait);
    if (usable && platform::FileSize(path) > 0)
        return name; // another worker saved it meanwhile
    std::this_thread::sleep_for(FailedImagePause);
    RandomPause();
    return {};
}

// The first image of the tag that can be saved, trying its source attributes in order.
std::string SaveFirstImageOfTag(const ImagePatterns& p, std::string_view tag, const std::string& folder,
                                std::string_view siteRoot)
{
    for (const RegexMatch& source : platform::RegexFindAll(p.source, tag)) {
        const std::string_view url = source.Group(tag, static_cast<std::size_t>(p.urlGroup));
        for (const RegexMatch& image : platform::RegexFindAll(p.address, url)) {
            const std::string_view address = url.substr(image.start(), image.end() - image.start());
            if (platform::AsciiLower(platform::LeftChars(address, 5)) == "data:")
                continue; // an inline image
            std::string name = SaveImage(address, folder, siteRoot);
            if (!name.empty())
                return name;
        }
    }
    return {};
}

std::string WithFinalSlash(std::string text)
{
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

} // namespace

const ImagePatterns& CompiledImagePatterns()
{
    static const ImagePatterns patterns; // read-only once built, shared by the workers
    return patterns;
}

std::string PercentEncodeImageAddress(std::string_view address)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    // The brackets of an IPv6 host stay: they are part of the address, not of a name.
    const std::size_t scheme = address.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? address.size() : scheme + 3;
    const std::size_t hostEnd = std::min(address.find_first_of("/?#", hostStart), address.size());
    std::string encoded;
    encoded.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char ch = address[i];
        const auto c = static_cast<unsigned char>(ch);
        const bool inHost = i >= hostStart && i < hostEnd;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          (c != 0 && std::strchr("!#$&'()*,-./:;=?@_~", c) != nullptr) ||
                          (inHost && (c == '[' || c == ']'));
        if (keep) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += Hex[c >> 4];
            encoded += Hex[c & 0x0F];
        }
    }
    return encoded;
}

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.size() <= MaxFileNameBytes &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string DownloadImages(std::string_view html, std::string imageFolder, std::string relativePrefix,
                           std::string_view siteRoot, bool keepTags)
{
    imageFolder = WithFinalSlash(std::move(imageFolder));
    relativePrefix = WithFinalSlash(std::move(relativePrefix));
    const ImagePatterns& p = CompiledImagePatterns();
    if (!p.Valid())
        return std::string(NoImages) + std::string(ListEnd) + std::string(html);

    std::string list;
    std::string output(html);
    // Tags already rewritten: a replacement leaves no occurrence of its tag behind, so an
    // identical later tag has nothing left to replace (a page of many identical tags would
    // otherwise cost a search of the whole document each).
    std::set<std::string, std::less<>> rewritten;
    for (const RegexMatch& match : platform::RegexFindAll(p.tag, html)) {
        const std::string_view tag = html.substr(match.start(), match.end() - match.start());
        const std::string name = SaveFirstImageOfTag(p, tag, imageFolder, siteRoot);
        if (!name.empty()) {
            const std::string path = imageFolder + name;
            if (platform::FileSize(path) <= 0) {
                platform::DeleteFile(path);
            } else {
                const std::string local = relativePrefix + name;
                if (!keepTags && rewritten.insert(std::string(tag)).second)
                    output = platform::ReplaceAllExact(output, tag, "<img src=\"" + local + "\">");
                list += local + "\n";
            }
        }
        std::this_thread::yield();
    }
    return (list.empty() ? std::string(NoImages) : list) + std::string(ListEnd) + output;
}

} // namespace extract

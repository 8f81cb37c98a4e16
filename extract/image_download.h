#pragma once
// The images of one cleaned document saved into the site's image folder, and the document's
// image tags pointed at the local copies. Up to ten page workers run it at once and share the
// folder: a file is named after the last part of the image's address, and the first image
// saved under a name wins.
#include "platform/regex.h"

#include <string>
#include <string_view>

namespace extract {

// The patterns DownloadImages searches with: the image tags of the document, the source
// attributes of one tag (their address in group `url`), the image addresses in one source.
struct ImagePatterns {
    platform::Regex tag{R"(<img([\w\W]+?)\/?>)", platform::RegexCaseless | platform::RegexNewlineAnyCrlf};
    platform::Regex source{R"(\s(src|data\-src|data-layzr)\s*=\s*["'](?P<url>.*?)["'\s])", platform::RegexCaseless};
    platform::Regex address{R"([^"'= ]+.(jpe?g|png|gif))", platform::RegexCaseless};
    int urlGroup = source.GroupNumber("url");

    bool Valid() const { return tag.Valid() && source.Valid() && address.Valid() && urlGroup > 0; }
};

// Compiled once and shared read-only by every page worker.
const ImagePatterns& CompiledImagePatterns();

// Returns the list of saved images (relative prefix + file name + LF each, or "[NOIMAGENES]"
// when none was saved), "[FINIMAGENES]", then the html with every image tag whose image was
// saved replaced by <img src="prefix+name"> (left as it is when keepTags is true). An address
// that begins with "/" is fetched below siteRoot. Only an address that then begins with
// "http://" or "https://" (any case) is requested; any other fails. Failures are not
// reported: the tag keeps its remote address.
std::string DownloadImages(std::string_view html, std::string imageFolder, std::string relativePrefix,
                           std::string_view siteRoot, bool keepTags);

// The address as requested: ASCII letters, digits and ! # $ & ' ( ) * , - . / : ; = ? @ _ ~
// stay, and the brackets of an IPv6 host; every other byte becomes "%" and two upper-case
// hexadecimal digits ("%" too).
std::string PercentEncodeImageAddress(std::string_view address);

// Whether the name can be used as a file of the image folder: not empty, not "." or "..", no
// "/" and no NUL, at most 255 bytes.
bool IsPlainFileName(std::string_view name);

} // namespace extract

/*
 * Cleans the crawl's URL list after the downloader ends: records are sorted with letter case
 * ignored, then repeated URLs are dropped, then records of a type not accepted are dropped, and
 * each dropped record's saved file is deleted, except for a repeat whose file is the kept record's
 * own. The stable sort keeps records of equal URL in log order, so the first one logged survives.
 */
#include "crawl/page_list.h"

#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/utf8.h"

#include <algorithm>

namespace crawl {

namespace {

// Capitals sort as small letters; other bytes by value, so "_" comes before every letter.
unsigned char LowerByte(char c)
{
    return static_cast<unsigned char>(platform::LowerAscii(c));
}

} // namespace

bool IsAcceptedContentType(std::string_view contentType)
{
    std::string_view types = core::CrawlJob.AcceptedTypes;
    // The list is split at bars. With "text/html|text/plain", the first pass compares "text/html"
    // and the second "text/plain"; substr(0, npos) takes the remainder, so the last entry is
    // compared before false is returned.
    for (;;) {
        const std::size_t bar = types.find('|');
        if (platform::EqualsNoCase(types.substr(0, bar), contentType))
            return true;
        if (bar == std::string_view::npos)
            return false;
        types.remove_prefix(bar + 1);
    }
}

void SortAndFilterUrlList(std::vector<core::STRDatosURL>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const core::STRDatosURL& a, const core::STRDatosURL& b) {
        return std::lexicographical_compare(a.Url.begin(), a.Url.end(), b.Url.begin(), b.Url.end(),
                                            [](char x, char y) { return LowerByte(x) < LowerByte(y); });
    });

    std::vector<core::STRDatosURL> kept;
    kept.reserve(list.size());
    for (core::STRDatosURL& record : list) {
        if (!kept.empty() && kept.back().Url == record.Url) {
            // A page fetched twice into one file: that file is the kept record's page too.
            if (record.ficheroSalidaActual != kept.back().ficheroSalidaActual)
                platform::DeleteFile(record.ficheroSalidaActual);
        } else
            kept.push_back(std::move(record));
    }
    list.clear();
    for (core::STRDatosURL& record : kept) {
        if (IsAcceptedContentType(record.filetype))
            list.push_back(std::move(record));
        else
            platform::DeleteFile(record.ficheroSalidaActual);
    }
}

} // namespace crawl

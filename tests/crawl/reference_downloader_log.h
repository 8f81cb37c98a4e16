#pragma once
// The downloader log reader in its plain form: every read searches the pending page again
// from its start with the three patterns, whatever the read added. Its results are the
// reader's by definition; it is slow (quadratic in a long record) and used only to compare
// crawl::FeedDownloaderLog against, in the tests and the fuzz target.
#include "crawl/downloader_log.h"
#include "platform/regex.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

class PlainLogReader {
public:
    // One read of the downloader's output, as crawl::FeedDownloaderLog takes it; the pages it
    // completes are appended to `pages`.
    void Feed(std::string_view bytes, bool saveResults, std::vector<crawl::DownloadedPage>& pages)
    {
        std::string chunk = decoder_.Feed(bytes);
        if (!saveResults)
            return;
        chunk.erase(std::remove(chunk.begin(), chunk.end(), '\b'), chunk.end());
        for (char& c : chunk) {
            if (atLineStart_)
                starts_.push_back(pending_.size() + static_cast<std::size_t>(&c - chunk.data()));
            atLineStart_ = c == '\r' || c == '\n';
            if (atLineStart_)
                c = ' ';
        }
        pending_ += chunk;
        for (;;) {
            const std::size_t start = crawl::FindRequestLine(pending_, starts_);
            if (start == std::string::npos) {
                url_.clear(), type_.clear(), file_.clear();
                std::size_t cut = pending_.size() > 64 ? pending_.size() - 64 : 0;
                while (cut > 0 && (static_cast<unsigned char>(pending_[cut]) & 0xC0) == 0x80)
                    --cut;
                Drop(cut);
                return;
            }
            Drop(start);
            const std::size_t next = crawl::FindRequestLine(pending_, starts_, 1);
            const std::string_view page = std::string_view(pending_).substr(0, next);
            if (url_.empty() && crawl::UrlPattern.Valid()) {
                const auto m = platform::RegexFindFirst(crawl::UrlPattern, page);
                if (m && pending_.find_first_of(" \t", m->end()) != std::string::npos)
                    url_ = platform::TrimSpaces(m->Group(page, 0));
            }
            if (!url_.empty() && type_.empty())
                type_ = platform::TrimSpaces(PageType(page));
            std::size_t consumed = 0;
            if (!type_.empty() && file_.empty())
                file_ = PageFile(page, consumed);
            if (!file_.empty()) {
                pages.push_back({std::move(url_), std::move(type_), std::move(file_)});
                url_.clear(), type_.clear(), file_.clear();
                Drop(consumed);
                continue;
            }
            if (next == std::string::npos)
                return;
            url_.clear(), type_.clear(), file_.clear();
            Drop(next);
        }
    }

private:
    void Drop(std::size_t n)
    {
        pending_.erase(0, n);
        starts_.erase(starts_.begin(), std::lower_bound(starts_.begin(), starts_.end(), n));
        for (std::size_t& s : starts_)
            s -= n;
    }

    // From the first line that begins with "Length" on.
    std::string PageType(std::string_view page) const
    {
        for (const std::size_t s : starts_) {
            if (s >= page.size())
                break;
            if (platform::StartsWithNoCase(page.substr(s), "Length"))
                return crawl::FindContentType(page.substr(s));
        }
        return {};
    }

    // The first line that opens like a completion line and whose first match of the pattern
    // is followed by " [".
    std::string PageFile(std::string_view page, std::size_t& consumed) const
    {
        if (!crawl::SavedFilePattern.Valid())
            return {};
        const int group = crawl::SavedFilePattern.GroupNumber("fichero");
        for (auto at = starts_.begin(); at != starts_.end() && *at < page.size(); ++at) {
            if (!OpensCompletionLine(page.substr(*at)))
                continue;
            const std::size_t end = at + 1 == starts_.end() ? page.size() : std::min(*(at + 1), page.size());
            const std::string_view line = page.substr(*at, end - *at);
            const auto m = platform::RegexFindFirst(crawl::SavedFilePattern, line);
            if (!m || group < 0 || !line.substr(m->end()).starts_with(" ["))
                continue;
            consumed = *at + m->end() + 2;
            return crawl::UnescapeDownloaderPath(platform::TrimSpaces(m->Group(line, static_cast<std::size_t>(group))));
        }
        return {};
    }

    // "YYYY-MM-DD HH:MM:SS (".
    static bool OpensCompletionLine(std::string_view text)
    {
        constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd (";
        if (text.size() < shape.size())
            return false;
        for (std::size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
                return false;
        return true;
    }

    std::string pending_;
    std::vector<std::size_t> starts_;
    bool atLineStart_ = true;
    std::string url_, type_, file_;
    platform::Utf8StreamDecoder decoder_;
};

} // namespace reference

#include "extract/wordpress.h"

#include "extract/find_text.h"
#include "extract/text_helpers.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <vector>

namespace extract {
namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr std::array<std::string_view, 3> kAssetPaths = {"/wp-content/uploads/", "/wp-content/themes/",
                                                         "/wp-content/plugins/"};
// Pass 1 forms; pass 2 uses them with every double quote turned into a single quote.
constexpr std::array<std::string_view, 4> kTitleMarkers = {" entry-title ", " entry-title\" ", " \"entry-title\" ",
                                                           " \"entry-title "};
constexpr std::array<std::string_view, 6> kContentMarkers = {"\"entry - content\"", " entry-content\" ",
                                                             " \"entry-content ",   "\"post - entry\"",
                                                             "\"post - entry ",     " post - entry\""};
constexpr std::array<std::string_view, 3> kEndMarkers = {"<!-- end of .post-entry -->", "</article>",
                                                         "<!-- End Content -->"};
constexpr std::string_view kEntryContent = "entry-content";
constexpr std::string_view kHeadingEnd = "</h";
constexpr std::string_view kResidual = "ResidualTxt ";

std::string SingleQuoted(std::string_view marker)
{
    std::string s(marker);
    std::replace(s.begin(), s.end(), '"', '\'');
    return s;
}

bool Contains(std::string_view text, std::string_view what)
{
    return FindText(text, what) != npos;
}

// The text behind the first ">" (all of it when there is none).
std::string_view BehindFirstTagEnd(std::string_view text)
{
    const std::size_t gt = text.find('>');
    return gt == npos ? text : text.substr(gt + 1);
}

// The title that marker `m` gives, or "".
std::string TitleFromHeading(std::string_view page, std::string_view m)
{
    std::string x;
    const std::string h = ExtractBetween(page, m, kEntryContent);
    if (!h.empty()) {
        x = std::string(kResidual) + std::string(m) + h;
    } else {
        const std::size_t at = FindText(page, m);
        if (at != npos && FindText(page, kEntryContent, at) == npos)
            x = std::string(kResidual) + std::string(m) + ExtractBetween(page, m, kHeadingEnd) +
                std::string(kHeadingEnd);
    }
    const std::string t = ExtractBetween(x, m, kHeadingEnd);
    const std::size_t gt = t.find('>');
    if (gt == npos || gt + 1 >= t.size())
        return {};
    return t.substr(gt + 1);
}

std::string FindTitle(std::string_view page)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string_view marker : kTitleMarkers) {
            const std::string m = pass == 0 ? std::string(marker) : SingleQuoted(marker);
            std::string title = TitleFromHeading(page, m);
            if (!title.empty())
                return title;
        }
    }
    std::string title = ExtractBetween(page, "<title>", "</title>");
    if (!title.empty())
        return title;
    const std::string t = ExtractBetween(page, "<title ", "</title>");
    return std::string(BehindFirstTagEnd(platform::TrimSpaces(t)));
}

std::vector<std::size_t> Occurrences(std::string_view text, std::string_view what)
{
    std::vector<std::size_t> at;
    for (std::size_t p = FindText(text, what); p != npos; p = FindText(text, what, p + 1))
        at.push_back(p);
    return at;
}

// The division walk over K (which starts with the content marker): each turn takes the next
// "<div" (after the last one found, or from the start again once none is left) and the next
// "</div>", until a "</div>" lies before the "<div" of its turn or no "</div>" is left.
// Returns the byte offset of the "</div>" that ends the walk, or npos when none does.
std::size_t DivisionWalk(std::string_view k)
{
    // The positions are listed once: searching again from the start for every turn would
    // take quadratic time on a page with many closing tags and no opening one.
    const std::vector<std::size_t> opens = Occurrences(k, "<div");
    std::size_t o = opens.size(); // index into opens; opens.size(): the last search found none
    std::size_t c = npos;
    for (;;) {
        o = o == opens.size() ? 0 : o + 1;
        c = FindText(k, "</div>", c == npos ? 0 : c + 1);
        if (c == npos)
            return npos;
        if (o < opens.size() && c < opens[o])
            return c;
    }
}

// Only the last characters of "</div" that are missing are appended.
void CompleteClosingDivision(std::string& body)
{
    constexpr std::string_view kDiv = "</div";
    for (std::size_t k = 5; k >= 1; --k) {
        if (body.size() >= k && std::string_view(body).substr(body.size() - k) == kDiv.substr(0, k)) {
            body.append(kDiv.substr(k));
            body.push_back('>');
            return;
        }
    }
}

// Tabs become spaces, then the spaces at both ends go: one copy of the text.
std::string Tidy(std::string_view text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
        --last;
    std::string s(text.substr(first, last - first));
    std::replace(s.begin(), s.end(), '\t', ' ');
    return s;
}

} // namespace

namespace {

struct ArticleParts {
    bool accepted = false;
    std::string title;
    std::string_view body; // into the page, before Tidy
};

ArticleParts FindArticle(std::string_view page)
{
    ArticleParts result;
    if (std::none_of(kAssetPaths.begin(), kAssetPaths.end(), [&](std::string_view p) { return Contains(page, p); }))
        return result;

    std::string title = FindTitle(page);
    if (title.empty())
        return result;

    std::string_view p = page;
    if (const std::size_t first = FindText(page, "</article>");
        first != npos && FindText(page, "</article>", first + 1) == npos) {
        for (const std::string_view marker : {std::string_view("<article "), std::string_view("<article>")}) {
            const std::string_view article = TextBetween(page, marker, "</article>");
            if (!article.empty()) {
                p = article;
                break;
            }
        }
    }

    std::string_view k = TextBetween(p, "<!-- start content -->", "<!-- end content -->", true);
    if (k.empty())
        k = p;

    bool found = false;
    bool cut = false;
    for (int pass = 0; pass < 2 && !cut; ++pass) {
        for (const std::string_view marker : kContentMarkers) {
            const std::string m = pass == 0 ? std::string(marker) : SingleQuoted(marker);
            const std::size_t at = FindText(k, m);
            if (at == npos)
                continue;
            found = true;
            k.remove_prefix(at);
            const std::size_t c = DivisionWalk(k);
            // A "</div>" at the very start cannot end the walk: K starts with the marker.
            if (c != npos && c > 0) {
                k = k.substr(0, c);
                cut = true;
                break;
            }
        }
    }

    for (const std::string_view end : kEndMarkers)
        if (const std::size_t at = FindText(k, end); at != npos)
            k = k.substr(0, at);

    if (!found && k.empty())
        return result;
    std::string_view body = BehindFirstTagEnd(k);
    const std::size_t chars = platform::CharCount(body);
    body = chars > 6 ? platform::LeftChars(body, chars - 6) : std::string_view();
    if (body.empty())
        return result;

    result.title = Tidy(title);
    result.body = body;
    result.accepted = true;
    return result;
}

} // namespace

WordPressArticle ExtractWordPressArticle(std::string_view page)
{
    WordPressArticle result;
    ArticleParts parts = FindArticle(page);
    if (!parts.accepted)
        return result;
    result.title = std::move(parts.title);
    result.body = Tidy(parts.body);
    CompleteClosingDivision(result.body);
    result.accepted = true;
    return result;
}

bool TakeWordPressArticle(std::string& page, std::string& title)
{
    ArticleParts parts = FindArticle(page);
    if (!parts.accepted)
        return false;
    title = std::move(parts.title);
    // The body moves to the front of the page's own buffer, tidied there.
    std::string_view body = parts.body;
    while (!body.empty() && (body.front() == ' ' || body.front() == '\t'))
        body.remove_prefix(1);
    while (!body.empty() && (body.back() == ' ' || body.back() == '\t'))
        body.remove_suffix(1);
    const std::size_t from = static_cast<std::size_t>(body.data() - page.data()), size = body.size();
    page.erase(from + size);
    page.erase(0, from);
    std::replace(page.begin(), page.end(), '\t', ' ');
    CompleteClosingDivision(page);
    return true;
}

} // namespace extract

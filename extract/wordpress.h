#pragma once
// Title and article of a WordPress page, found by the class names and comments that
// WordPress themes write. Plain substring searches and cuts; pure and thread-safe.
#include <string>
#include <string_view>

namespace extract {

struct WordPressArticle {
    bool accepted = false; // false: the page yields no document
    std::string title;
    std::string body;
};

// `page` has no line breaks and no script or style elements (the page worker removed them).
// The page worker uses TakeWordPressArticle, its in-place twin.
WordPressArticle ExtractWordPressArticle(std::string_view page);
// The same on a page the caller hands over: false when it yields no document, else `page` is
// cut down to the body in place and `title` receives the title.
bool TakeWordPressArticle(std::string& page, std::string& title);

} // namespace extract

/*
 * Fills the interface texts in layers: LoadLanguageMap seeds LangTexts from a built-in key table,
 * CreateMessages sizes Messages, and LoadLanguage picks a built-in or on-disk text that
 * LoadLanguageText parses over both. A text is made of key and value line pairs, then a "_END_"
 * line, then one message per line from index 0. CreateMessages must run before a load, as messages
 * beyond the vector's size are dropped.
 */
#include "core/language.h"

#include "core/program_state.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "resources/lang_texts.h"

#include <optional>

namespace core {

std::unordered_map<std::string, std::string> LangTexts;
std::vector<std::string> Messages;
std::int64_t MaxMessageIndex = 40;

namespace {

// The shared result of LangText and Message for anything absent, so the reference they return
// stays valid.
const std::string kEmpty;

std::string BarsToTabs(std::string_view text)
{
    return platform::ReplaceAllExact(text, "|", "\t");
}

void StoreMessage(std::size_t index, std::string text)
{
    // Lines beyond the array are dropped.
    if (index < Messages.size())
        Messages[index] = std::move(text);
}

// A name that would reach outside the program folder is not a language file name.
bool IsPlainFileName(std::string_view name)
{
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos && name != "." &&
           name != "..";
}

// The whole of ProgramDir + name + ".lang", or nothing when it is missing, empty, unreadable or
// not a regular file of a language text's size.
bool ReadLanguageFile(const std::string& name, std::string& text)
{
    if (!IsPlainFileName(name))
        return false;
    const std::string path = ProgramDir + name + ".lang";
    // A missing or empty file ends here before any read, and LoadLanguage then falls back to the
    // built-in English text.
    if (platform::FileSize(path) <= 0)
        return false;
    std::optional<std::string> content = platform::ReadTextFile(path, platform::SmallTextFileLimit);
    if (!content)
        return false;
    // Anything from the first NUL on is dropped.
    if (const auto nul = content->find('\0'); nul != std::string::npos)
        content->resize(nul);
    text = std::move(*content);
    return true;
}

void ApplyFallbackTable()
{
    std::size_t index = 0;
    bool messageMode = false;
    const auto table = resources::FallbackLanguageTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string_view entry = table[i];
        if (entry == "_ENDEXTERNO_")
            break;
        if (entry == "_END_") {
            messageMode = true;
        } else if (messageMode) {
            // Fallback messages overwrite Messages from index 0, whatever the loaded text put
            // there.
            StoreMessage(index++, BarsToTabs(entry));
        } else if (i + 1 < table.size()) {
            LangTexts[std::string(entry)] = BarsToTabs(table[++i]);
        }
    }
}

} // namespace

void LoadLanguageMap()
{
    // The map is replaced rather than added to, so no key of an earlier load survives.
    LangTexts = std::unordered_map<std::string, std::string>(512);
    const auto table = resources::SpanishKeyTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == "_END_")
            break;
        if (i + 1 < table.size()) {
            LangTexts[std::string(table[i])] = BarsToTabs(table[i + 1]);
            ++i;
        }
    }
}

void CreateMessages()
{
    Messages.assign(static_cast<std::size_t>(MaxMessageIndex + 1), std::string());
}

void LoadLanguageText(std::string_view source)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (source.starts_with(kBom))
        source.remove_prefix(kBom.size());

    // Line ends of every style become a single CR: "a\r\nb\nc" gives "a\rb\rc". Trailing CRs are
    // then dropped and one is put back, so each line, the last one included, ends in CR, and empty
    // lines at the end vanish.
    std::string text = platform::ReplaceAllExact(source, "\r\n", "\r");
    text = platform::ReplaceAllExact(text, "\n\r", "\r");
    text = platform::ReplaceAllExact(text, "\n", "\r");
    while (!text.empty() && text.back() == '\r')
        text.pop_back();
    text += '\r';

    std::vector<std::string_view> lines; // lines[0] is line 1
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\r', start);
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    const std::int64_t n = static_cast<std::int64_t>(lines.size());
    // Line numbers are 1-based, and a number past the last line reads as the empty text; every
    // line, keys and "_END_" included, is trimmed before it is used.
    const auto line = [&](std::int64_t number) {
        const std::string_view raw = number >= 1 && number <= n ? lines[number - 1] : std::string_view();
        return BarsToTabs(platform::TrimSpaces(raw));
    };

    std::int64_t l = 0;
    std::size_t index = 0;
    bool messageMode = false;
    while (l <= n) {
        ++l;
        std::string current = line(l);
        if (current == "_END_") {
            messageMode = true;
            continue;
        }
        if (messageMode) {
            StoreMessage(index++, std::move(current));
        } else {
            ++l;
            LangTexts[current] = line(l);
        }
    }
    // l is the last line number read, compared with the default limit of 40: a 30-line text ends
    // with l at 31 or 32 and gets the fallback table, while a text of 39 lines or more never does.
    if (l < MaxMessageIndex)
        ApplyFallbackTable();
}

void LoadLanguage(std::string_view name)
{
    // The name is lower-cased before both the built-in check and the file lookup, so "English"
    // picks the built-in text and a file is looked for under its lower-case name.
    const std::string lower = platform::AsciiLower(name);
    std::string text;
    if (lower == "english")
        text = resources::EnglishLanguageText();
    else if (lower == "spanish")
        text = resources::SpanishLanguageText();
    else if (lower.empty() || !ReadLanguageFile(lower, text))
        text = resources::EnglishLanguageText();
    LoadLanguageText(text);
}

const std::string& LangText(const std::string& key)
{
    const auto it = LangTexts.find(key);
    return it == LangTexts.end() ? kEmpty : it->second;
}

const std::string& Message(std::int64_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Messages.size())
        return kEmpty;
    return Messages[static_cast<std::size_t>(index)];
}

} // namespace core

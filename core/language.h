#pragma once
// The interface texts: a map from window and gadget keys to texts, read when a window is
// built, and the numbered messages. Both are filled once at start-up and only read after.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

extern std::unordered_map<std::string, std::string> LangTexts;
extern std::vector<std::string> Messages; // indexes 0 to MaxMessageIndex
extern std::int64_t MaxMessageIndex;

// LangTexts anew, seeded with the Spanish key table (untrimmed).
void LoadLanguageMap();
// Messages with MaxMessageIndex + 1 empty texts.
void CreateMessages();
// Loads "english", "spanish" or ProgramDir + name + ".lang" (name in any case) over the seed;
// a text too short to be whole is completed by the Spanish fallback table.
void LoadLanguage(std::string_view name);
// Same rules on a given language text; LoadLanguage's source chosen, this does the reading.
void LoadLanguageText(std::string_view text);

// The text of a key; the empty text when it has none.
const std::string& LangText(const std::string& key);
// The numbered message; the empty text outside the array.
const std::string& Message(std::int64_t index);

} // namespace core

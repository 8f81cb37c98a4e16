#pragma once
// The update list "lastversion.dat" on the maker's site: a version line that is also the
// first file's line, then one line per further file. Fields are separated by "#":
//   VERSION#<stamp>#<file name>#<base URL>#<sub-folder>
//   (not read)#(not read)#<file name>#<base URL>#<sub-folder>
// The first file is the new executable. Pure functions on the text.
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// This build's version stamp.
inline constexpr std::string_view ProgramStamp = "2025112017361";

// Every line break becomes CR, empty lines go (an empty first line stays as a leading CR),
// trailing line breaks go, then blanks at both ends.
std::string NormalizeUpdateList(std::string_view text);

// The lines of a normalised list: the pieces between CRs (one more than there are CRs).
std::vector<std::string> UpdateListLines(std::string_view list);

// The stamp the list publishes: the text between its first and second "#", without blanks
// at either end, when its first field is exactly "VERSION"; otherwise this build's stamp.
std::string PublishedStamp(std::string_view list);

// Whether the published stamp is a later build than this one: both are read as decimal numbers
// (a "$" or "%" form reads as 0) and compared as such.
bool IsNewerStamp(std::string_view published);

// One file of the list: where it comes from and where it goes.
struct UpdateFile {
    std::string name;    // the file name (field 3), blanks stripped: what its signature names
    std::string address; // base URL, with a "/" ensured, and the file name
    std::string target;  // programDir, the sub-folder (when given) and "/", the file name
    // False when the file name is not a plain name (empty, ".", "..", a "/", "\" or NUL in
    // it) or the sub-folder could lead out of the program folder (a ".." level, a NUL).
    bool usable = false;
};

// The file of one line; programDir ends in "/". The sub-folder may be written with "\" or
// "/" at either end or none ("docs", "\docs", "docs\", "\docs\" are one folder).
UpdateFile UpdateFileOfLine(std::string_view line, std::string_view programDir);

} // namespace tools

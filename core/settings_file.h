#pragma once
// The settings file "Quorvane.cfg" in the program folder: thirteen "KEY=value" lines.

namespace core {

// Writes the thirteen settings lines; false when the file could not be written. The old file
// is replaced only once the new one is complete, so an interrupted save never leaves a
// truncated file behind.
bool SaveSettings();

// languageOnly 1: only LanguageName, from the first IDIOMA line, as written ("english" when
// there is none). 0: every known key, the last line of a key winning. A missing or unreadable
// file changes nothing.
void LoadSettings(int languageOnly);

} // namespace core

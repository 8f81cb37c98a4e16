#pragma once
// Start-up, event loop and shut-down of the program.

namespace app {

// The whole run; never returns (every way out ends in core::EndProgram).
[[noreturn]] void Main(int& argc, char** argv);

// Start-up steps, each also used on its own by tests.
void SetUpProgramFolders();         // ProgramDir, Projects/ and Sites/
void FetchLanguageFilesIfMissing(); // "english.iang", "spanish.iang" into the current folder
void LoadLanguageTexts();           // seed, language-only settings read, chosen language
void LoadProgramImages();           // images 1 to 11, scaled

} // namespace app

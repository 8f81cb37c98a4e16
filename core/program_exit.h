#pragma once
// The program's ways out. Every subsystem may end the program; the clean-up before it needs
// the spreadsheet library, which lives above this layer, so the window layer hands that step
// down once at start-up.

namespace core {

// Releases the GUI and system layer, removes the private temporary folders still open, and
// ends the process with exit code 0, even while other threads still run.
[[noreturn]] void EndProgram();

// Runs the unload step set by SetSpreadsheetUnloadStep (when set), then saves the settings
// file; the save's result is not looked at.
void CleanupBeforeExit();

// The step that unloads the spreadsheet library when it is loaded; nullptr for none.
void SetSpreadsheetUnloadStep(void (*unload)());

} // namespace core

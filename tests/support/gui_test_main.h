#pragma once
// The main function of a test program whose tests need the GUI runtime (offscreen).

namespace testsupport {

// Starts the GUI runtime, runs every test, releases the runtime; the program's exit code.
int RunTestsWithGuiRuntime(int argc, char** argv);

} // namespace testsupport

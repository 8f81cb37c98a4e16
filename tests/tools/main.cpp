// The tools show message boxes and progress texts in controls, so the GUI runtime runs for
// the whole test program.
#include "tests/support/gui_test_main.h"

int main(int argc, char** argv)
{
    return testsupport::RunTestsWithGuiRuntime(argc, argv);
}

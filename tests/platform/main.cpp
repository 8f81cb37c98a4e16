// The platform tests run with the GUI runtime started (offscreen), as the program runs them.
#include "tests/support/gui_test_main.h"

int main(int argc, char** argv)
{
    return testsupport::RunTestsWithGuiRuntime(argc, argv);
}

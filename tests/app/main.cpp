// The app tests drive real windows, so the GUI runtime runs for the whole test program.
#include "tests/support/gui_test_main.h"

int main(int argc, char** argv)
{
    return testsupport::RunTestsWithGuiRuntime(argc, argv);
}

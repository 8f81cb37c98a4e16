// The end-to-end tests drive the real main window offscreen.
#include "tests/support/gui_test_main.h"

int main(int argc, char** argv)
{
    return testsupport::RunTestsWithGuiRuntime(argc, argv);
}

// The export's message boxes, status line and waits need the GUI runtime (offscreen).
#include "tests/support/gui_test_main.h"

int main(int argc, char** argv)
{
    return testsupport::RunTestsWithGuiRuntime(argc, argv);
}

// The crawl tests run with the GUI runtime started: the crawl run waits for the crawl thread in
// the window system's event handling, as the program runs it.
#include "tests/support/gui_test_main.h"

int main(int argc, char** argv)
{
    return testsupport::RunTestsWithGuiRuntime(argc, argv);
}

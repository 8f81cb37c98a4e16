// The app tests drive real windows, so the GUI runtime runs for the whole test program.
#include "platform/gui.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::InitGuiRuntime(argc, argv);
    const int result = RUN_ALL_TESTS();
    platform::ReleaseGuiRuntime();
    return result;
}

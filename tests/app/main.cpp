// The app tests drive real windows, so the GUI runtime runs for the whole test program.
#include "platform/gui.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // ctest sets this; test discovery at build time and runs by hand may not.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::InitGuiRuntime(argc, argv);
    const int result = RUN_ALL_TESTS();
    platform::ReleaseGuiRuntime();
    return result;
}

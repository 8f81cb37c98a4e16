#include "tests/support/gui_test_main.h"

#include "platform/gui.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

int RunTestsWithGuiRuntime(int argc, char** argv)
{
    // ctest sets this; test discovery at build time and runs by hand may not.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    platform::InitGuiRuntime(argc, argv);
    const int result = RUN_ALL_TESTS();
    platform::ReleaseGuiRuntime();
    return result;
}

} // namespace testsupport

#pragma once
// Folders of the build that tests need, compiled in: ctest hands discovered tests only one
// ENVIRONMENT entry, so these cannot come from the environment.
#include <string>

namespace testsupport {

inline std::string SourceDir()
{
    return QUORVANE_TEST_SOURCE_DIR;
}
inline std::string ProgramDir()
{
    return QUORVANE_TEST_PROGRAM_DIR;
}
inline std::string BuildDir()
{
    return QUORVANE_TEST_BUILD_DIR;
}
// The spreadsheet module built without the named function: its folder holds a libxl.so.
inline std::string SpreadsheetModuleWithoutDir(const std::string& function)
{
    return std::string(QUORVANE_TEST_XL_VARIANTS_DIR) + "/without_" + function;
}
// The xh stand-in (tests/support/xh_standin) and the system's aria2c ("" when not installed).
inline std::string XhStandIn()
{
    return QUORVANE_TEST_XH_STANDIN;
}
inline std::string Aria2()
{
    return QUORVANE_TEST_ARIA2;
}

} // namespace testsupport

#pragma once
// Renders of windows for a person to look at: where they go and a check that each is a whole
// PNG of the window's size.
#include "platform/gui_testing.h"
#include "platform/image.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

namespace testsupport {

// $QUORVANE_BUILD_DIR/renders/<name>, the folder made when missing.
inline std::filesystem::path RenderPath(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(BuildDir()) / "renders";
    std::filesystem::create_directories(folder);
    return folder / name;
}

inline void ExpectPngOfSize(const std::filesystem::path& file, int width, int height)
{
    const std::string bytes = ReadWholeFile(file.string());
    const auto image =
        platform::DecodePng(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(image.has_value()) << file;
    EXPECT_EQ(image->width, width) << file;
    EXPECT_EQ(image->height, height) << file;
}

} // namespace testsupport

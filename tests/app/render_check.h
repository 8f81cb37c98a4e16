#pragma once
// Renders of windows for a person to look at: where they go and a check that each is a whole
// PNG of the window's size; and windows grabbed for pixel checks.
#include "platform/image.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gui_testing/gui_testing.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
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

inline std::optional<platform::DecodedImage> ReadPng(const std::filesystem::path& file)
{
    const std::string bytes = ReadWholeFile(file.string());
    return platform::DecodePng(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

inline void ExpectPngOfSize(const std::filesystem::path& file, int width, int height)
{
    const auto image = ReadPng(file);
    ASSERT_TRUE(image.has_value()) << file;
    EXPECT_EQ(image->width, width) << file;
    EXPECT_EQ(image->height, height) << file;
}

// The window as it is drawn now, through the PNG file `file`; nullopt when it cannot be grabbed.
inline std::optional<platform::DecodedImage> GrabWindow(int window, const std::filesystem::path& file)
{
    if (!platform::GrabWindowToPng(window, file.string()))
        return std::nullopt;
    return ReadPng(file);
}

// 0xRRGGBB at x, y.
inline std::uint32_t PixelAt(const platform::DecodedImage& image, int x, int y)
{
    return image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] & 0xFFFFFFu;
}

} // namespace testsupport

#pragma once
// Images decoded from memory (libpng; icon files), kept by number for the GUI layer.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, row by row from the top
};

// PNG of any colour type and bit depth; nullopt when the data is not a valid PNG.
std::optional<DecodedImage> DecodePng(std::span<const unsigned char> data);
// The entry of an icon file with that size and bit depth (stored as a bitmap or as a PNG);
// nullopt when the file has no such entry or is damaged.
std::optional<DecodedImage> DecodeIcoEntry(std::span<const unsigned char> data, int size, int bitsPerPixel);

// Decodes a PNG, or an icon file (its 48 x 48 entry at 32 bits per pixel), as image `image`,
// replacing an image of that number. False when the data cannot be decoded.
bool CatchImage(int image, std::span<const unsigned char> data);
int ImageWidth(int image);  // 0 when there is no such image
int ImageHeight(int image); // 0 when there is no such image
// Smooth scaling to the given size; false when there is no such image or a size is below 1.
bool ResizeImage(int image, int width, int height);

} // namespace platform

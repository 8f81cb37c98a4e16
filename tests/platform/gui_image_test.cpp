// Image decoding from memory: the embedded images' sizes and formats, and damaged data.
#include "platform/gui.h"
#include "platform/image.h"
#include "resources/images.h"
#include "tests/support/gui_testing/gui_testing.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Each entry gives an embedded image's number, its expected decoded width and height, and whether
// it decodes with alpha.
struct ImageCase {
    int number;
    int width;
    int height;
    bool alpha;
};

const ImageCase kImages[] = {
    {1, 32, 32, true},  {2, 32, 32, true},    {3, 32, 32, true},   {4, 28, 28, true},
    {5, 35, 35, true},  {6, 28, 28, true},    {7, 48, 48, true},   {8, 216, 52, false},
    {9, 68, 28, false}, {10, 350, 175, true}, {11, 144, 11, true},
};

TEST(GuiImages, EmbeddedImagesDecodeAtTheirSizes)
{
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.number);
        const auto bytes = resources::EmbeddedImage(c.number);
        ASSERT_FALSE(bytes.empty());
        // Image 7 is an icon file, decoded as its 48 x 48 32-bit entry. Every other image is a
        // PNG.
        const auto decoded = c.number == 7 ? DecodeIcoEntry(bytes, 48, 32) : DecodePng(bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, c.width);
        EXPECT_EQ(decoded->height, c.height);
        EXPECT_EQ(decoded->hasAlpha, c.alpha);
        // There is one value per pixel: image 8 gives 216 * 52 = 11232.
        EXPECT_EQ(decoded->pixels.size(), std::size_t(c.width) * std::size_t(c.height));

        // Catching the same bytes under the image's number must give the same size through
        // ImageWidth and ImageHeight.
        ASSERT_TRUE(CatchImage(c.number, bytes));
        EXPECT_EQ(ImageWidth(c.number), c.width);
        EXPECT_EQ(ImageHeight(c.number), c.height);
    }
    // Numbers outside 1 to 11 give empty data.
    EXPECT_TRUE(resources::EmbeddedImage(0).empty());
    EXPECT_TRUE(resources::EmbeddedImage(12).empty());
}

TEST(GuiImages, IconFileHoldsEightEntriesAndItsLargeOneHasTransparency)
{
    const auto icon = resources::EmbeddedImage(7);
    // The size covers the 6-byte icon header plus eight 16-byte directory entries, 134 bytes.
    ASSERT_GE(icon.size(), 6u + 8 * 16);
    // The entry count is the little-endian 16-bit field at bytes 4 and 5.
    EXPECT_EQ(icon[4] | (icon[5] << 8), 8);
    std::vector<std::pair<int, int>> entries;
    for (int i = 0; i < 8; ++i) {
        const unsigned char* e = icon.data() + 6 + i * 16;
        // Each entry gives its width in byte 0 and its bit count in bytes 6 and 7.
        entries.emplace_back(e[0], e[6] | (e[7] << 8));
    }
    const std::vector<std::pair<int, int>> expected = {{48, 8}, {48, 32}, {32, 8}, {32, 32},
                                                       {24, 8}, {24, 32}, {16, 8}, {16, 32}};
    EXPECT_EQ(entries, expected);
    for (int size : {16, 24, 32})
        EXPECT_EQ(DecodeIcoEntry(icon, size, 32)->width, size);

    const auto large = DecodeIcoEntry(icon, 48, 32);
    ASSERT_TRUE(large.has_value());
    // The top byte of a pixel is its alpha.
    EXPECT_EQ(large->pixels.front() >> 24, 0u);          // a transparent corner
    // 24 * 48 + 24 is row 24, column 24, the middle of the 48 x 48 image.
    EXPECT_EQ(large->pixels[24 * 48 + 24] >> 24, 0xFFu); // an opaque middle
}

TEST(GuiImages, DamagedDataIsRefused)
{
    const auto png = resources::EmbeddedImage(4);
    std::vector<unsigned char> bytes(png.begin(), png.end());
    const std::vector<unsigned char> truncated(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    std::vector<unsigned char> badCrc = bytes;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t idat = text.find("IDAT");
    ASSERT_NE(idat, std::string_view::npos);
    badCrc[idat + 10] ^= 0xFF; // compressed pixels no longer match the chunk's CRC
    // 100 bytes of 0x42 carry no PNG signature.
    const std::vector<unsigned char> garbage(100, 0x42);

    for (const auto& data : {truncated, badCrc, garbage, std::vector<unsigned char>{}}) {
        EXPECT_FALSE(DecodePng(data).has_value());
        EXPECT_FALSE(CatchImage(99, data));
    }
    // The failed catches leave no image under 99.
    EXPECT_FALSE(IsImage(99));

    const auto icon = resources::EmbeddedImage(7);
    std::vector<unsigned char> badOffset(icon.begin(), icon.end());
    // The second entry (index 1) is the 48 x 48 32-bit one. Byte 12 of an entry starts its 4-byte
    // little-endian data offset, and setting the top byte to 0x7F makes that offset at least
    // 0x7F000000.
    badOffset[6 + 16 + 12 + 3] = 0x7F; // the 48 x 48 32-bit entry points far past the end
    EXPECT_FALSE(DecodeIcoEntry(badOffset, 48, 32).has_value());
    // There is no 64 x 64 entry, and PNG bytes are not an icon file.
    EXPECT_FALSE(DecodeIcoEntry(icon, 64, 32).has_value());
    EXPECT_FALSE(DecodeIcoEntry(png, 48, 32).has_value());
}

TEST(GuiImages, ResizeAndPictureSize)
{
    ASSERT_TRUE(CatchImage(50, resources::EmbeddedImage(8)));
    // Image 8 is 216 x 52, so this halves it to 108 x 26.
    ASSERT_TRUE(ResizeImage(50, 108, 26));
    EXPECT_EQ(ImageWidth(50), 108);
    EXPECT_EQ(ImageHeight(50), 26);
    // A zero width is refused, and image 51 was never caught.
    EXPECT_FALSE(ResizeImage(50, 0, 26));
    EXPECT_FALSE(ResizeImage(51, 10, 10));

    ASSERT_NE(OpenWindow(3, 0, 0, 300, 200, "pictures", WindowNormal | WindowInvisible), 0u);
    ASSERT_TRUE(ImageGadget(30, 5, 5, 10, 10, 50));
    EXPECT_EQ(GadgetWidth(30), 108); // a picture takes its image's size
    EXPECT_EQ(GadgetHeight(30), 26);
    CloseWindow(3);
}

TEST(GuiImages, MutatedDataNeverReadsOutOfBounds)
{
    // Deterministic mutations of real files: the decoders may refuse them, but must neither
    // crash nor read past the data (the sanitizer build checks that).
    std::mt19937 random(20261214);
    // Each decoder is fed both files, so each also sees bytes of the other's format.
    for (int number : {4, 7}) {
        const auto original = resources::EmbeddedImage(number);
        for (int round = 0; round < 1500; ++round) {
            // Every round copies the original afresh, so one round's changes and truncation never
            // carry into the next.
            std::vector<unsigned char> bytes(original.begin(), original.end());
            const int changes = 1 + int(random() % 8);
            for (int i = 0; i < changes; ++i)
                bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
            // Every fifth round also truncates to a random length below the original size; that
            // length may be zero.
            if (round % 5 == 0)
                bytes.resize(random() % bytes.size());
            const auto png = DecodePng(bytes);
            const auto icon = DecodeIcoEntry(bytes, 48, 32);
            if (png) {
                EXPECT_EQ(png->pixels.size(), std::size_t(png->width) * std::size_t(png->height));
            }
            if (icon) {
                // The decode asked for the 48 x 48 entry, so any icon accepted must have 48 * 48
                // pixels.
                EXPECT_EQ(icon->pixels.size(), 48u * 48u);
            }
        }
    }
}

} // namespace
} // namespace platform

// PNG decoding with libpng, and icon-file entries (bitmap or PNG).
#include "platform/image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <limits>

namespace platform {
namespace {

// The whole input plus a read cursor that ReadFromMemory advances; offset never exceeds
// data.size().
struct PngSource {
    std::span<const unsigned char> data;
    std::size_t offset = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The subtraction cannot wrap, because offset only grows by lengths already checked. A short
    // read raises a libpng error, which lands at ReadPng's setjmp.
    if (length > source->data.size() - source->offset)
        png_error(png, "truncated");
    std::memcpy(out, source->data.data() + source->offset, length);
    source->offset += length;
}

// Damaged data is an ordinary outcome here: no messages on the standard error.
[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    // Jumps back to the setjmp in ReadPng with value 1, which makes ReadPng return false.
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Owns libpng's read state.
class PngReader {
public:
    // png_ stays null when libpng cannot allocate; Ok() checks both structures before any use.
    PngReader()
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
    }
    ~PngReader()
    {
        // A structure that was never created is passed as null, so a half-built reader is released
        // too.
        png_destroy_read_struct(png_ != nullptr ? &png_ : nullptr, info_ != nullptr ? &info_ : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Ok() const { return png_ != nullptr && info_ != nullptr; }
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Kept apart from DecodePng so that no C++ object with a destructor lives in the frame that
// longjmp leaves.
bool ReadPng(PngReader& reader, PngSource& source, DecodedImage& image, std::vector<png_bytep>& rows,
             std::vector<unsigned char>& rgba)
{
    png_structp png = reader.Png();
    png_infop info = reader.Info();
    // Any libpng error in the calls below resumes here. rows and rgba belong to the caller, so
    // nothing owned by this frame is skipped over.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &source, ReadFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    // With each side at most 16384, the buffer is at most 16384 × 16384 × 4 = 1 GiB, so the size
    // products below fit even a 32-bit size_t.
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    // Decided before expansion, from an alpha channel or a tRNS chunk. png_set_add_alpha later
    // gives opaque images an 0xFF alpha channel too, so this flag, not the channel, tells them
    // apart.
    image.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Everything becomes 8-bit RGBA.
    png_set_expand(png);
    // Palette and low-depth grey are widened, 16-bit samples cut to 8, grey copied into RGB, and
    // missing alpha filled with 0xFF after the colour bytes.
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms the transforms give 4 bytes per pixel; for example, width 100 must give 400 bytes
    // per row.
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4)
        return false;
    rgba.resize(std::size_t(width) * height * 4);
    // Row pointers into the single rgba buffer, top row first. Interlace handling lets
    // png_read_image fill them in one pass.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = rgba.data() + std::size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    // Set only once the whole image has been read.
    image.width = int(width);
    image.height = int(height);
    return true;
}

// For example, Argb(0xFF, 0x12, 0x34, 0x56) gives 0xFF123456.
std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// Least significant byte first: bytes 01 02 03 04 give 0x04030201. The caller guarantees that four
// bytes are present.
std::uint32_t ReadLe32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t ReadLe16(const unsigned char* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

// A 32-bit icon bitmap: BITMAPINFOHEADER, BGRA rows bottom-up (height counts the AND mask too).
std::optional<DecodedImage> DecodeIconBitmap32(std::span<const unsigned char> dib, int size)
{
    if (dib.size() < 40 || ReadLe32(dib.data()) < 40)
        return std::nullopt;
    const std::uint32_t headerSize = ReadLe32(dib.data());
    // Read as signed, so a negative (top-down) height fails the check below.
    const auto width = std::int32_t(ReadLe32(dib.data() + 4));
    const auto doubledHeight = std::int32_t(ReadLe32(dib.data() + 8));
    const std::uint16_t bits = ReadLe16(dib.data() + 14);
    const std::uint32_t compression = ReadLe32(dib.data() + 16);
    // The height counts the colour rows and the AND-mask rows, hence 2 × size. Only uncompressed
    // (0) or bitfield (3) data passes.
    if (width != size || doubledHeight != 2 * size || bits != 32 || (compression != 0 && compression != 3))
        return std::nullopt;
    const std::size_t rowBytes = std::size_t(size) * 4;
    // Only the colour rows must be present; the AND mask after them is never read. At size 48 that
    // is 192-byte rows, so 9216 bytes after the header.
    if (headerSize > dib.size() || dib.size() - headerSize < rowBytes * std::size_t(size))
        return std::nullopt;
    DecodedImage image;
    image.width = size;
    image.height = size;
    image.hasAlpha = true;
    image.pixels.resize(std::size_t(size) * std::size_t(size));
    const unsigned char* pixels = dib.data() + headerSize;
    for (int y = 0; y < size; ++y) {
        // Stored bottom-up: output row 0 comes from the last stored row.
        const unsigned char* row = pixels + std::size_t(size - 1 - y) * rowBytes;
        for (int x = 0; x < size; ++x) {
            const unsigned char* p = row + std::size_t(x) * 4;
            // Stored order is B, G, R, A.
            image.pixels[std::size_t(y) * std::size_t(size) + std::size_t(x)] = Argb(p[3], p[2], p[1], p[0]);
        }
    }
    return image;
}

} // namespace

std::optional<DecodedImage> DecodePng(std::span<const unsigned char> data)
{
    // The signature is checked before any libpng state is created.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0)
        return std::nullopt;
    PngReader reader;
    if (!reader.Ok())
        return std::nullopt;
    PngSource source{data, 0};
    DecodedImage image;
    std::vector<png_bytep> rows;
    std::vector<unsigned char> rgba;
    // image, rows and rgba live in this frame, so they are destroyed normally even when ReadPng
    // leaves by longjmp.
    if (!ReadPng(reader, source, image, rows, rgba))
        return std::nullopt;
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const unsigned char* p = rgba.data() + i * 4;
        // libpng's output order is R, G, B, A.
        image.pixels[i] = Argb(p[3], p[0], p[1], p[2]);
    }
    return image;
}

std::optional<DecodedImage> DecodeIcoEntry(std::span<const unsigned char> data, int size, int bitsPerPixel)
{
    // ICONDIR: reserved 0, type 1, count; then 16-byte entries.
    if (data.size() < 6 || ReadLe16(data.data()) != 0 || ReadLe16(data.data() + 2) != 1)
        return std::nullopt;
    const std::size_t count = ReadLe16(data.data() + 4);
    // count is at most 65535, so 6 + count × 16 cannot overflow.
    if (data.size() < 6 + count * 16)
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = data.data() + 6 + i * 16;
        // A zero byte in the entry means 256.
        const int width = entry[0] == 0 ? 256 : entry[0];
        const int height = entry[1] == 0 ? 256 : entry[1];
        const int bits = ReadLe16(entry + 6);
        const std::uint32_t length = ReadLe32(entry + 8);
        const std::uint32_t offset = ReadLe32(entry + 12);
        // Only the first entry that matches size and depth is tried; later matches are never
        // looked at.
        if (width != size || height != size || bits != bitsPerPixel)
            continue;
        // Range check written so that offset + length cannot overflow.
        if (offset > data.size() || length > data.size() - offset)
            return std::nullopt;
        const std::span<const unsigned char> body = data.subspan(offset, length);
        // An embedded PNG is tried first and must itself have the requested size.
        if (auto png = DecodePng(body)) {
            if (png->width != size || png->height != size)
                return std::nullopt;
            return png;
        }
        if (bitsPerPixel != 32)
            return std::nullopt; // only 32-bit bitmaps are read
        return DecodeIconBitmap32(body, size);
    }
    // No entry of that size and depth.
    return std::nullopt;
}

} // namespace platform

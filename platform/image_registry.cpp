// Decoded images kept by number, as the gadgets show them.
#include "platform/gui_internal.h"
#include "platform/image.h"

#include <QImage>

#include <map>

namespace platform {
namespace {

// Touched on the GUI thread only.
std::map<int, QImage>& Images()
{
    // Allocated once and never deleted, so no destructor runs on it at exit.
    static auto* images = new std::map<int, QImage>;
    return *images;
}

QImage ToQImage(const DecodedImage& decoded)
{
    // Both formats take 0xAARRGGBB QRgb values, the same layout as DecodedImage, so pixels are
    // copied unchanged.
    QImage image(decoded.width, decoded.height, decoded.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < decoded.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < decoded.width; ++x)
            row[x] = decoded.pixels[std::size_t(y) * std::size_t(decoded.width) + std::size_t(x)];
    }
    return image;
}

} // namespace

namespace gui_detail {

const QImage* ImageByNumber(int image)
{
    auto found = Images().find(image);
    return found == Images().end() ? nullptr : &found->second;
}

} // namespace gui_detail

using gui_detail::OnGui;

bool CatchImage(int image, std::span<const unsigned char> data)
{
    // Decoding runs on the calling thread, and only the map update goes through OnGui. Icon data
    // is read from its 48 × 48 32-bit entry.
    std::optional<DecodedImage> decoded = DecodePng(data);
    if (!decoded)
        decoded = DecodeIcoEntry(data, 48, 32);
    if (!decoded)
        return false;
    return OnGui([&] {
        // Replaces any image already stored under that number.
        Images()[image] = ToQImage(*decoded);
        return true;
    });
}

int ImageWidth(int image)
{
    return OnGui([&] {
        const QImage* found = gui_detail::ImageByNumber(image);
        return found ? found->width() : 0;
    });
}

int ImageHeight(int image)
{
    return OnGui([&] {
        const QImage* found = gui_detail::ImageByNumber(image);
        return found ? found->height() : 0;
    });
}

bool ResizeImage(int image, int width, int height)
{
    return OnGui([&] {
        auto found = Images().find(image);
        if (found == Images().end() || width < 1 || height < 1)
            return false;
        // Skipped when the size already matches. The aspect ratio is ignored, so a 48 × 48 image
        // asked for 96 × 32 is stretched.
        if (found->second.width() != width || found->second.height() != height)
            found->second = found->second.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return true;
    });
}

} // namespace platform

/*
 * Maps a 1-based image number to its bytes in the generated table, returning an empty span for
 * numbers outside 1 to kImageCount.
 */
#include "resources/images.h"

namespace resources {
namespace generated {
extern const std::span<const unsigned char> kImages[];
extern const int kImageCount;
} // namespace generated

std::span<const unsigned char> EmbeddedImage(int number)
{
    if (number < 1 || number > generated::kImageCount)
        return {};
    return generated::kImages[number - 1];
}

} // namespace resources

/*
 * Checks a decoded picture's size, converts it into a temporary RGB buffer and returns a deep
 * copy. At the largest side the buffer is 16384 * 16384 * 3 = 805306368 bytes, below INT_MAX.
 */
#include "PictureImage.h"

#include "yuv/Yuv420ToRgb888.h"

#include <climits>
#include <vector>

namespace {

// Beyond any camera picture; keeps width * height * 3 well inside int.
constexpr int kMaxSide = 16384;

}  // namespace

QImage PictureImage(const YK::Protocol::Device::FrameData& picture)
{
    const int width = picture.width;
    const int height = picture.height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide
        || picture.data.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    std::vector<uchar> rgb(static_cast<std::size_t>(width) * height * 3);
    if (!Yuv420ToRgb888(rgb.data(), reinterpret_cast<const uchar*>(picture.data.data()),
                        static_cast<int>(picture.data.size()), width, height))
        return {};
    // The explicit row length is needed because the buffer has no padding: a width of 5 gives 15
    // bytes, not the 16 QImage would assume. The copy outlives rgb, which the first QImage only
    // points into.
    return QImage(rgb.data(), width, height, width * 3, QImage::Format_RGB888).copy();
}

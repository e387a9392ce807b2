#include "widgets/ImageFrames.h"

namespace QYkWidget {

ImageFrames ImageFrames::FromStrip(const QPixmap& strip)
{
    ImageFrames result;
    result.width = strip.width() / 4;
    result.height = strip.height();
    for (int i = 0; i < 4; ++i)
        result.frames[i] = strip.copy(i * result.width, 0, result.width, result.height);
    return result;
}

}  // namespace QYkWidget
